// Which small numbers perfectfilter reports, many side by side: the
// algorithm of the vector counts written once, in the compiler's generic
// vectors of 16-bit lanes, so that each instruction set's file only names
// its width (eight lanes at 128 bits, sixteen for AVX2, and one for the
// portable count, which the compiler makes plain integer code of). The
// AVX-512 form (count_small_perfect_avx512.cpp) takes the same candidates
// and divisor sum, in its intrinsics' masks and masked additions, which the
// compiler's generic vectors do not reach.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lane_count.h"
#include "odd_inverse.h"

namespace small_perfect_lanes {

// The odd candidates 3, 5, ..., 31. For odd d and m < 2^16, d divides m
// exactly when q = m * inverse (mod 2^16) is at most floor((2^16 - 1) / d),
// where inverse is d's inverse modulo 2^16, and then q = m / d: multiplying
// by the inverse maps the multiples d * k (k = 0 to the bound) to k, and,
// being one-to-one on [0, 2^16), maps no other number there.
//
// That unsigned comparison is a signed one of q + 2^15 against the bound
// plus 1 - 2^15, and q + 2^15 comes out of the multiplication itself when
// it multiplies m + 2^15 instead of m: 2^15 times an odd inverse is 2^15
// modulo 2^16. So m + 2^15, made once for all candidates, leaves each
// candidate one multiplication and one signed comparison for its test.
struct candidate_numbers {
    static constexpr std::size_t size = 15;
    std::uint16_t d[size];
    std::uint16_t inverse[size];
    std::uint16_t below[size];  // floor((2^16 - 1) / d) + 1 - 2^15, as signed lanes take it
};

constexpr candidate_numbers make_candidate_numbers()
{
    candidate_numbers c{};
    for (std::size_t i = 0; i < candidate_numbers::size; ++i) {
        const auto d = static_cast<std::uint32_t>(3 + 2 * i);
        c.d[i] = static_cast<std::uint16_t>(d);
        c.inverse[i] = static_cast<std::uint16_t>(inverse_mod_2_32(d));  // modulo 2^16 too
        c.below[i] = static_cast<std::uint16_t>(0xffffu / d + 1 - 0x8000u);
    }
    return c;
}

// The same, each in every lane of a vector V, with the other constants of
// the marking. Made once as a count starts and hidden from the optimiser
// (hide_constants), so that its loop reads them rather than building them
// again from immediates in each turn; not kept.
template <typename V>
struct candidates {
    static constexpr std::size_t size = candidate_numbers::size;
    V d[size];
    V inverse[size];
    V below[size];
    V half;          // 2^15
    V above_31;      // 31 - 2^15: q + 2^15 above it, as signed lanes, is q above 31
    V low_15_bits;   // 2^15 - 1
    V low_bits[4];   // 2^8 - 1, 2^4 - 1, 2^2 - 1, 1
    V one;
    V thirty_one;
};

template <typename V>
[[gnu::always_inline]] inline candidates<V> make_candidates()
{
    constexpr candidate_numbers numbers = make_candidate_numbers();
    candidates<V> c;
    for (std::size_t i = 0; i < candidates<V>::size; ++i) {
        c.d[i] = V{} + numbers.d[i];
        c.inverse[i] = V{} + numbers.inverse[i];
        c.below[i] = V{} + numbers.below[i];
    }
    c.half = V{} + 0x8000;
    c.above_31 = V{} + static_cast<std::uint16_t>(31 - 0x8000);
    c.low_15_bits = V{} + 0x7fff;
    c.low_bits[0] = V{} + 0xff;
    c.low_bits[1] = V{} + 0xf;
    c.low_bits[2] = V{} + 0x3;
    c.low_bits[3] = V{} + 0x1;
    c.one = V{} + 1;
    c.thirty_one = V{} + 31;
    hide_constants(c);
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
// the product with 2^(a+1) - 1 does not wrap. The quotients are added as
// q + 2^15, as the multiplication gives them, and the sum of the candidates'
// share is taken modulo 2^15 once at the end, which drops those 2^15s. In
// the lanes of 0 the sum is meaningless, and n >= 2 leaves them out.
template <typename V>
[[gnu::always_inline]] inline void mark_reported(const V& n, const candidates<V>& c, V& marks)
{
    using signed_lanes = decltype(n < n);
    auto as_signed = [](const V& v) -> const signed_lanes& { return reinterpret_cast<const signed_lanes&>(v); };
    const V power_of_two = n & (0 - n);
    const V power_sum = power_of_two + power_of_two - c.one;
    V m = n;
    const unsigned shifts[] = {8, 4, 2, 1};
    for (std::size_t k = 0; k < 4; ++k)
        m = (V)((m & c.low_bits[k]) == 0 ? m >> shifts[k] : m);
    const V m_half = m ^ c.half;
    V found{};
    for (std::size_t i = 0; i < candidates<V>::size; ++i) {
        const V q_half = m_half * c.inverse[i];  // q + 2^15
        const V divides = (V)(as_signed(q_half) < as_signed(c.below[i]));
        const V partner = (V)(as_signed(q_half) > as_signed(c.above_31)) & q_half;
        found += divides & (c.d[i] + partner);
    }
    const V large_m = (V)(as_signed(m) > as_signed(c.thirty_one)) & m;
    const V sum = ((found & c.low_15_bits) + c.one + large_m) * power_sum;
    marks = (V)(((sum == n + n) & (as_signed(n) > as_signed(c.one))) | (n == c.one));
}

// How many of numbers[0, count) perfectfilter reports, in vectors V of
// 16-bit lanes.
template <typename V>
[[gnu::always_inline]] inline std::size_t count(const std::uint16_t* numbers, std::size_t count)
{
    const candidates<V> c = make_candidates<V>();
    return count_marked<V>(numbers, count, [&](const V& n, V& marks) { mark_reported(n, c, marks); });
}

}  // namespace small_perfect_lanes
