// The count of perfectfilter's test over a batch: the small numbers side by
// side in the small-number sum, the others through the first check, many at
// a time where the processor has the vectors, and is_perfect for those it
// cannot rule out.
#include "count_perfect.h"

#include "count_small_perfect.h"
#include "count_large_perfect.h"
#include "split_by_size.h"
#include "small_divisor_sum.h"

std::size_t count_perfect(const std::int32_t* numbers, std::size_t size)
{
    // The scratch of one part of the batch: filled, counted and dropped.
    constexpr std::size_t part = 4096;
    std::uint16_t small[part + split_slack];
    std::uint32_t large[part + split_slack];
    std::size_t reported = 0;
    for (std::size_t first = 0; first < size; first += part) {
        const std::size_t count = size - first < part ? size - first : part;
        const split_sizes split = split_by_size(numbers + first, count, small_divisor_sum_limit, false, small, large);
        reported += count_small_perfect(small, split.small) + count_large_perfect(large, split.large);
    }
    return reported;
}
