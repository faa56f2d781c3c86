// The sum of the divisors below n for small n: the divisor pairs d and n / d
// with d at most the square root of n, over the candidates 2 to 32, and 1.
#include "small_divisor_sum.h"

std::uint32_t small_divisor_sum_portable(std::uint32_t n)
{
    std::uint32_t sum = 1;
    for (std::uint32_t d = 2; d * d <= n; ++d) {
        if (n % d != 0)
            continue;
        const std::uint32_t pair = n / d;
        sum += pair == d ? d : d + pair;
    }
    return sum;
}
