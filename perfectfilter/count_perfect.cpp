// The count of perfectfilter's test over a batch: the small numbers side by
// side in the small-number sum, the others through the first check, many at
// a time where the processor has the vectors, and is_perfect for those it
// cannot rule out.
#include "count_perfect.h"

#include "count_small_perfect.h"
#include "first_check.h"
#include "gather_small.h"
#include "small_divisor_sum.h"

std::size_t count_perfect(const std::int32_t* numbers, std::size_t size)
{
    // The scratch of one part of the batch: filled, counted and dropped.
    constexpr std::size_t part = 4096;
    std::uint16_t small[part];
    std::uint32_t large[part];
    std::size_t reported = 0;
    for (std::size_t first = 0; first < size; first += part) {
        const std::size_t count = size - first < part ? size - first : part;
        std::size_t large_count = 0;
        const std::size_t small_count = gather_small<small_divisor_sum_limit>(
            numbers + first, count, small, [&](std::uint32_t n) { large[large_count++] = n; });
        reported += count_small_perfect(small, small_count) + count_large_perfect(large, large_count);
    }
    return reported;
}
