// How many small numbers perfectfilter reports, one at a time by integer
// division.
#include "count_small_perfect.h"

std::size_t count_small_perfect_portable(const std::uint16_t* numbers, std::size_t count)
{
    std::size_t reported = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t n = numbers[i];
        reported += n == 1 || (n >= 2 && small_divisor_sum_portable(n) == n);
    }
    return reported;
}
