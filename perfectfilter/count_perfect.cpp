// The count of perfectfilter's test over a batch: the small numbers side by
// side in the small-number sum, the others through the first check, many at
// a time where the processor has the vectors, and is_perfect for those it
// cannot rule out; the split and the parts in split_and_count.
#include "count_perfect.h"

#include "count_large_perfect.h"
#include "count_small_perfect.h"
#include "small_divisor_sum.h"
#include "split_and_count.h"

std::size_t count_perfect(const std::int32_t* numbers, std::size_t size)
{
    return split_and_count(numbers, size, small_divisor_sum_limit, false, count_small_perfect, count_large_perfect);
}
