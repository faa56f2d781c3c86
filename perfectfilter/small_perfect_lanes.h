// Which small numbers perfectfilter reports, many side by side: the
// algorithm of the vector counts written once, in the compiler's generic
// vectors of 16-bit lanes, so that each instruction set's file only names
// its width (eight lanes at 128 bits, sixteen for AVX2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lane_count.h"
#include "odd_inverse.h"

namespace small_perfect_lanes {

// The odd candidates 3, 5, ..., 31, each with its inverse modulo 2^16 and
// floor((2^16 - 1) / d). For odd d and m < 2^16, d divides m exactly when
// q = m * inverse (mod 2^16) is at most that bound, and then q = m / d:
// multiplying by the inverse maps the multiples d * k (k = 0 to the bound)
// to k, and, being one-to-one on [0, 2^16), maps no other number there.
// Made for each count, as it starts, and not kept.
struct candidates {
    static constexpr std::size_t size = 15;
    std::uint16_t d[size];
    std::uint16_t inverse[size];
    std::uint16_t bound[size];
};

inline candidates make_candidates()
{
    candidates c{};
    for (std::size_t i = 0; i < candidates::size; ++i) {
        const auto d = static_cast<std::uint32_t>(3 + 2 * i);
        c.d[i] = static_cast<std::uint16_t>(d);
        c.inverse[i] = static_cast<std::uint16_t>(inverse_mod_2_32(d));  // modulo 2^16 too
        c.bound[i] = static_cast<std::uint16_t>(0xffffu / d);
    }
    return c;
}

// All ones in the lanes of `n` (each below 1024) that perfectfilter reports:
// n == 1, or n >= 2 with divisor sum 2n.
//
// n = 2^a * m with m odd: 2^a is the lowest set bit of n, and m is n shifted
// right by at most 9 bits, which shifts of 8, 4, 2 and 1 make in turn, each
// where the bits it shifts out are 0. The divisor sum is multiplicative, so
// that of n is (2^(a+1) - 1) times that of m. The divisors of m are odd: 1
// and m; those from 3 to 31 other than m, which are candidates; and those e
// of 33 or more and below m, whose partner m / e is at least 3 and at most
// 1023 / 33 < 32, so a candidate, with the quotient e above 31. So the sum
// is 1, the candidates d that divide m, the quotients above 31 of those, and
// m when m is above 31 (m <= 31 is a candidate itself). For m = 1 no
// candidate divides, and the sum is 1.
//
// Every divisor sum stays below 2^15: the divisors d of n pair with the
// distinct n / d in [1, n], so the sum is at most n * (1 + 1/2 + ... + 1/n)
// < n * (1 + ln n) < 1024 * 8. So the lanes compare as signed numbers, and
// the product with 2^(a+1) - 1 does not wrap. In the lanes of 0 the sum is
// meaningless, and n >= 2 leaves them out.
template <typename V>
[[gnu::always_inline]] inline void mark_reported(const V& n, const candidates& c, V& marks)
{
    using signed_lanes = decltype(n < n);
    const V power_of_two = n & (0 - n);
    const V power_sum = power_of_two + power_of_two - 1;
    V m = n;
    const unsigned shifts[] = {8, 4, 2, 1};
    for (const unsigned bits : shifts) {
        const auto low_bits = static_cast<std::uint16_t>((1u << bits) - 1);
        m = (V)((m & low_bits) == 0 ? m >> bits : m);
    }
    const auto signed_m = reinterpret_cast<const signed_lanes&>(m);
    V found{};
    for (std::size_t i = 0; i < candidates::size; ++i) {
        const V q = m * c.inverse[i];
        const auto signed_q = reinterpret_cast<const signed_lanes&>(q);
        const V divides = (V)(q <= c.bound[i]);
        const V partner = (V)(signed_q > 31) & q;
        found += divides & (c.d[i] + partner);
    }
    const V large_m = (V)(signed_m > 31) & m;
    const V sum = (found + 1 + large_m) * power_sum;
    const auto signed_n = reinterpret_cast<const signed_lanes&>(n);
    marks = (V)(((sum == n + n) & (signed_n > 1)) | (n == 1));
}

// How many of numbers[0, count) perfectfilter reports, in vectors V of
// 16-bit lanes.
template <typename V>
[[gnu::always_inline]] inline std::size_t count(const std::uint16_t* numbers, std::size_t count)
{
    const candidates c = make_candidates();
    return count_marked<V>(numbers, count, [&](const V& n, V& marks) { mark_reported(n, c, marks); });
}

}  // namespace small_perfect_lanes
