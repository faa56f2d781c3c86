// The number test of primefilter: trial division by 2, 3, 5 and then the
// wheel candidates, up to the square root of n.
#include "is_prime.h"

#include "is_small_prime.h"
#include "square_root.h"
#include "wheel_divisor.h"

namespace {

// Primality of m >= 37 * 37. Kept out of line, so the quick path for small
// numbers saves no registers for it.
[[gnu::noinline]] bool is_large_prime(std::uint32_t m)
{
    if (has_small_divisor(m))
        return false;
    return wheel_divisor(m, 1, turns_through(square_root(m))) == 0;
}

}  // namespace

bool is_prime(std::int32_t n)
{
    if (n < 2)
        return false;
    const auto m = static_cast<std::uint32_t>(n);
    // A composite number has a prime factor no greater than its square root;
    // below 37 * 37 that is one of 2 to 31.
    return m < small_prime_limit ? is_small_prime(m) : is_large_prime(m);
}
