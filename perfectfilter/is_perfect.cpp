// The number test of perfectfilter: the sum of the divisors below n, modulo
// 2^32, from the factorization of n by trial division.
#include "is_perfect.h"

#include "divisor_sum.h"
#include "small_divisor_sum.h"

namespace {

// Whether n >= 1024 is reported: the sum of the divisors below n, modulo
// 2^32, equals n. Kept out of line, so the quick path for small numbers
// saves no registers for it.
[[gnu::noinline]] bool is_large_perfect(std::uint32_t n)
{
    const std::uint64_t sigma = divisor_sum_or_zero(n);
    return sigma != 0 && is_reported_sum(n, sigma);
}

}  // namespace

bool is_perfect(std::int32_t n)
{
    const auto m = static_cast<std::uint32_t>(n);  // negative n wrap to 2^31 and above
    if (m - 2 < small_divisor_sum_limit - 2)
        return small_divisor_sum(m) == m;
    if (n <= 1)
        return n == 1;  // 1 is reported by its own rule, though its divisor sum is 0
    return is_large_perfect(m);
}
