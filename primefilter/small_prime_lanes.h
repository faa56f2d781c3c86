// How many small numbers are prime, many side by side: the algorithm of the
// vector counts written once, in the compiler's generic vectors of 16-bit
// lanes, so that each instruction set's file only names its width (eight
// lanes at 128 bits, sixteen for AVX2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lane_count.h"
#include "odd_inverse.h"
#include "is_small_prime.h"
#include "wheel_divisor.h"

namespace small_prime_lanes {

// The odd candidates: 3, 5 and the wheel's first turn, 7 to 31, each with
// its inverse modulo 2^16 and floor((2^16 - 1) / d) - 2. For odd d and
// n < 2^16, d divides n exactly when x = n * inverse (mod 2^16) is at most
// floor((2^16 - 1) / d), and then x = n / d: multiplying by the inverse maps
// the multiples d * k (k = 0 to that bound) to k, and, being one-to-one on
// [0, 2^16), maps no other number there. So x - 2 (mod 2^16) is at most the
// bound less 2 exactly when d divides n with a quotient of at least 2, that
// is, d is a divisor of n other than n. Made for each count, as it starts,
// and not kept.
struct candidates {
    static constexpr std::size_t size = 10;
    std::uint16_t inverse[size];
    std::uint16_t bound[size];  // floor((2^16 - 1) / d) - 2
};

inline candidates make_candidates()
{
    candidates c{};
    std::uint32_t odd[candidates::size] = {3, 5};
    for (std::size_t i = 0; i < 8; ++i)
        odd[2 + i] = wheel_offsets[i];
    for (std::size_t i = 0; i < candidates::size; ++i) {
        const std::uint32_t d = odd[i];
        c.inverse[i] = static_cast<std::uint16_t>(inverse_mod_2_32(d));  // modulo 2^16 too
        c.bound[i] = static_cast<std::uint16_t>(0xffffu / d - 2);
    }
    return c;
}

// All ones in the lanes of `n` (each below 37 * 37) that hold a prime. A
// number n >= 2 below 37 * 37 is composite exactly when a prime p <= 31
// other than n divides it: 2 when n is even and above 2, or an odd
// candidate with a quotient of at least 2. The numbers are below 2^15, so
// they compare as signed lanes too.
template <typename V>
[[gnu::always_inline]] inline void mark_primes(const V& n, const candidates& c, V& marks)
{
    using signed_lanes = decltype(n < n);
    const auto s = reinterpret_cast<const signed_lanes&>(n);
    V composite = (V)(((n & 1) == 0) & (s > 2));
    for (std::size_t i = 0; i < candidates::size; ++i)
        composite |= (V)(n * c.inverse[i] - 2 <= c.bound[i]);
    marks = ~composite & (V)(s > 1);
}

// How many of numbers[0, count) are prime, in vectors V of 16-bit lanes.
template <typename V>
[[gnu::always_inline]] inline std::size_t count(const std::uint16_t* numbers, std::size_t count)
{
    const candidates c = make_candidates();
    return count_marked<V>(numbers, count, [&](const V& n, V& marks) { mark_primes(n, c, marks); });
}

}  // namespace small_prime_lanes
