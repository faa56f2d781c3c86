// The number test of primefilter: trial division.
#include "is_prime.h"

bool is_prime(std::int32_t n)
{
    if (n < 2)
        return false;
    if (n < 4)
        return true;
    if (n % 2 == 0)
        return false;
    // A composite n has a divisor no greater than its square root, so the odd
    // candidates stop there; d <= n / d says d * d <= n without overflow.
    for (std::int32_t d = 3; d <= n / d; d += 2)
        if (n % d == 0)
            return false;
    return true;
}
