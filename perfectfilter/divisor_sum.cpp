// The divisor sum of a large number by trial division: the factoring that
// perfectfilter's test runs, stopping as soon as the sum is known to be
// unable to make the number reported.
#include "divisor_sum.h"

#include "square_root.h"
#include "wheel_divisor.h"

namespace {

// Divides every factor p out of m; returns 1 + p + ... + p^a for the p^a
// that was removed (1 if p does not divide m).
std::uint64_t remove_factor(std::uint32_t& m, std::uint32_t p)
{
    std::uint64_t power_sum = 1;
    std::uint64_t power = 1;
    while (m % p == 0) {
        m /= p;
        power *= p;
        power_sum += power;
    }
    return power_sum;
}

// Whether the divisor sum of n can no longer meet what a report needs.
// `sigma` is the exact divisor sum of the factored part n / m, and every prime
// factor of the rest m > 1 is at least d. n is reported exactly when its
// divisor sum is 2n + j * 2^32 for some j >= 0 (the sum below n equals n
// modulo 2^32). Bounds on the divisor sum of m, by its multiplicativity:
//   at least m + 1, its divisors 1 and m;
//   below m * (d / (d - 1))^k, where k is the most prime factors (counted
//   with repeats) that m can have, d^k <= m: each prime power p^a in m adds
//   the factor 1 + 1/p + ... + 1/p^a < p / (p - 1) <= d / (d - 1).
// The upper bound is computed in double precision, which errs by a relative
// 2^-47 at most over these few operations; widening it by 2^-30 keeps it an
// upper bound. If no value 2n + j * 2^32 lies between the bounds, no divisor
// found later can make n reported.
bool cannot_be_reported(std::uint32_t n, std::uint64_t sigma, std::uint32_t m, std::uint32_t d)
{
    const std::uint64_t lowest = sigma * (std::uint64_t{m} + 1);
    const double ratio = static_cast<double>(d) / static_cast<double>(d - 1);
    double growth = 1.0;
    for (std::uint64_t power = d; power <= m; power *= d)
        growth *= ratio;
    const double highest = static_cast<double>(sigma) * static_cast<double>(m) * growth * (1.0 + 0x1p-30);

    constexpr std::uint64_t wrap = std::uint64_t{1} << 32;
    std::uint64_t target = 2 * std::uint64_t{n};
    if (target < lowest)
        target += (lowest - target + wrap - 1) / wrap * wrap;  // the first 2n + j * 2^32 >= lowest
    return static_cast<double>(target) > highest;
}

}  // namespace

std::uint64_t divisor_sum_or_zero(std::uint32_t n)
{
    std::uint32_t m = n;
    const int twos = __builtin_ctz(m);
    m >>= twos;
    std::uint64_t sigma = (std::uint64_t{2} << twos) - 1;
    sigma *= remove_factor(m, 3);
    sigma *= remove_factor(m, 5);

    // The wheel, checking the bounds before each stretch of turns; the
    // stretches double in length, so a number that cannot stop early costs
    // at most twice the turns it needs.
    std::uint32_t turn = 0;
    std::uint32_t stretch = 1;
    for (;;) {
        const std::uint32_t end = turns_through(square_root(m));
        if (turn >= end)
            break;  // m is 1 or a prime
        if (cannot_be_reported(n, sigma, m, 30 * turn + 7))
            return 0;
        const std::uint32_t stop = end - turn > stretch ? turn + stretch : end;
        stretch *= 2;
        const std::uint32_t p = wheel_divisor(m, turn, stop);
        if (p == 0) {
            turn = stop;
            continue;
        }
        // p is prime: every smaller prime is already out of m.
        sigma *= remove_factor(m, p);
        turn = (p - 7) / 30;
    }
    if (m > 1)
        sigma *= std::uint64_t{m} + 1;
    return sigma;
}
