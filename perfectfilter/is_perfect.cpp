// The number test of perfectfilter: the sum of the divisors below n.
#include "is_perfect.h"

bool is_perfect(std::int32_t n)
{
    if (n <= 0)
        return false;
    if (n == 1)
        return true;  // reported by its own rule, though its divisor sum is 0
    const auto m = static_cast<std::uint32_t>(n);
    // Divisors come in pairs d and m / d with d no greater than the square
    // root; 1 pairs with m itself, which is not summed. The sum wraps modulo
    // 2^32, which does not depend on the order of its terms.
    std::uint32_t sum = 1;
    for (std::uint32_t d = 2; d <= m / d; ++d) {
        if (m % d != 0)
            continue;
        const std::uint32_t pair = m / d;
        sum += d;
        if (pair != d)
            sum += pair;
    }
    return sum == m;
}
