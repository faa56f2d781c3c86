// The divisor sum of a large number by trial division: the factoring that
// perfectfilter's test runs, stopping as soon as the sum is known to be
// unable to make the number reported.
#include "divisor_sum.h"

#include "square_root.h"
#include "wheel_divisor.h"
#include "wide_product.h"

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

// A bound on sigma(m) / m as a fraction: sigma(m) / m < product / below.
struct growth_bound {
    std::uint64_t product;
    std::uint64_t below;
};

// The bound for m > 1 whose prime factors are all at least d = 30 * turn + 7.
//
// sigma is multiplicative, and each prime power p^a in m gives sigma(p^a) /
// p^a = 1 + 1/p + ... + 1/p^a < p / (p - 1); so sigma(m) / m is below the
// product of p / (p - 1) over the distinct primes p of m. Let them be p_1 <
// ... < p_K, and c_1 < c_2 < ... the wheel's candidates from d on: every
// prime from d on is a candidate, so p_i >= c_i, and as x / (x - 1) falls
// as x grows, p_i / (p_i - 1) <= c_i / (c_i - 1). And c_1 * ... * c_K <=
// p_1 * ... * p_K <= m, so K is at most the longest run of candidates from
// d whose product is at most m. The bound is the product of c / (c - 1) over
// that run: for m below 2^31 and d = 7 at most 7 candidates, about 1.69,
// where the count of prime factors with repeats alone gave (7/6)^11, 5.4.
// Both products are kept as exact integers, at most m.
growth_bound growth_bound_of(std::uint32_t m, std::uint32_t turn)
{
    growth_bound bound{1, 1};
    for (;; ++turn) {
        for (const std::uint32_t offset : wheel_offsets) {
            const std::uint64_t c = 30 * std::uint64_t{turn} + offset;
            if (bound.product * c > m)
                return bound;
            bound.product *= c;
            bound.below *= c - 1;
        }
    }
}

// Whether n can no longer be reported, with m > 1 still to factor: `sigma`
// is the exact divisor sum of the factored part f = n / m, whose primes are
// all out of m, and every prime factor of m is at least 30 * turn + 7.
//
// n is reported exactly when sigma(n) = 2n + j * 2^32 for some j >= 0 (the
// sum below n equals n modulo 2^32). As f and m share no prime, sigma(n) =
// sigma * sigma(m), and sigma(m) is at least m + 1 (its divisors 1 and m)
// and below m * product / below. So n can be reported only if some target
// T = 2n + j * 2^32 has sigma * (m + 1) <= T < sigma * m * product / below,
// and sigma divides it. (For j = 0, sigma dividing 2n = 2fm is sigma /
// gcd(sigma, 2f) dividing m.) The upper bound is compared exactly, as T *
// below < sigma * m * product in 128 bits (wide_product.h): T and sigma * m
// are below 2^37, below and product at most m < 2^31.
bool cannot_be_reported(std::uint32_t n, std::uint64_t sigma, std::uint32_t m, std::uint32_t turn)
{
    const std::uint64_t lowest = sigma * (std::uint64_t{m} + 1);
    const growth_bound bound = growth_bound_of(m, turn);
    const std::uint64_t sigma_m = sigma * m;

    constexpr std::uint64_t wrap = std::uint64_t{1} << 32;
    std::uint64_t target = 2 * std::uint64_t{n};
    if (target < lowest)
        target += (lowest - target + wrap - 1) / wrap * wrap;  // the first 2n + j * 2^32 >= lowest
    for (; product_below(target, bound.below, sigma_m, bound.product); target += wrap)
        if (target % sigma == 0)
            return false;
    return true;
}

// The sum of all the divisors of n >= 1, exactly, or 0 where `stop_early`
// and the factoring has shown that it cannot be a reported one.
template <bool stop_early>
std::uint64_t divisor_sum_of(std::uint32_t n)
{
    std::uint32_t m = n;
    const int twos = __builtin_ctz(m);
    m >>= twos;
    std::uint64_t sigma = (std::uint64_t{2} << twos) - 1;
    sigma *= remove_factor(m, 3);
    sigma *= remove_factor(m, 5);

    // The wheel, checking the bounds before each stretch of turns, the first
    // check before any; the stretches double in length, so a number that
    // cannot stop early costs at most twice the turns it needs.
    std::uint32_t turn = 0;
    std::uint32_t stretch = 1;
    while (m > 1) {
        if (stop_early && cannot_be_reported(n, sigma, m, turn))
            return 0;
        const std::uint32_t end = turns_through(square_root(m));
        if (turn >= end)
            break;  // m is a prime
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

}  // namespace

std::uint64_t divisor_sum_or_zero(std::uint32_t n)
{
    return divisor_sum_of<true>(n);
}

std::uint64_t divisor_sum(std::uint32_t n)
{
    return divisor_sum_of<false>(n);
}
