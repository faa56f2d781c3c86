// How many small numbers are prime, many side by side: the algorithm of the
// vector counts written once, in the compiler's generic vectors of 16-bit
// lanes, so that each instruction set's file only names its width (eight
// lanes at 128 bits, sixteen for AVX2). The AVX-512 form
// (count_small_primes_avx512.cpp) takes the same candidates and test, in
// its intrinsics' masks, which the compiler's generic vectors do not reach.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lane_count.h"
#include "odd_inverse.h"
#include "is_small_prime.h"
#include "wheel_divisor.h"

namespace small_prime_lanes {

// The odd candidates: 3, 5 and the wheel's first turn, 7 to 31. For odd d
// and n < 2^16, d divides n exactly when x = n * inverse (mod 2^16) is at
// most floor((2^16 - 1) / d), where inverse is d's inverse modulo 2^16, and
// then x = n / d: multiplying by the inverse maps the multiples d * k (k = 0
// to that bound) to k, and, being one-to-one on [0, 2^16), maps no other
// number there. So x - 2 (mod 2^16) is at most the bound less 2 exactly
// when d is a divisor of n other than n (a quotient of at least 2). That
// unsigned comparison is a signed one of x - 2 + 2^15 = x + 0x7ffe against
// the bound less 2 plus 1 - 2^15: an addition of one constant shared by all
// candidates and one signed comparison, so that each candidate takes four
// operations (multiply, add, compare, or) on each vector.
//
// The constants, one vector of each, are made once as a count starts and
// hidden from the optimiser (hide_constants), so that its loop reads them
// rather than building them again from immediates in each turn; not kept.
struct candidate_numbers {
    static constexpr std::size_t size = 10;
    std::uint16_t inverse[size];
    std::uint16_t below[size];  // floor((2^16 - 1) / d) - 2 + 1 - 2^15, as signed lanes take it
};

constexpr candidate_numbers make_candidate_numbers()
{
    candidate_numbers c{};
    std::uint32_t odd[candidate_numbers::size] = {3, 5};
    for (std::size_t i = 0; i < 8; ++i)
        odd[2 + i] = wheel_offsets[i];
    for (std::size_t i = 0; i < candidate_numbers::size; ++i) {
        const std::uint32_t d = odd[i];
        c.inverse[i] = static_cast<std::uint16_t>(inverse_mod_2_32(d));  // modulo 2^16 too
        c.below[i] = static_cast<std::uint16_t>(0xffffu / d - 2 + 1 - 0x8000u);
    }
    return c;
}

// The same, each in every lane of a vector V, with the other constants of
// the marking.
template <typename V>
struct candidates {
    static constexpr std::size_t size = candidate_numbers::size;
    V inverse[size];
    V below[size];
    V offset;  // 0x7ffe
    V one;
    V two;
};

template <typename V>
[[gnu::always_inline]] inline candidates<V> make_candidates()
{
    constexpr candidate_numbers numbers = make_candidate_numbers();
    candidates<V> c;
    for (std::size_t i = 0; i < candidates<V>::size; ++i) {
        c.inverse[i] = V{} + numbers.inverse[i];
        c.below[i] = V{} + numbers.below[i];
    }
    c.offset = V{} + 0x7ffe;
    c.one = V{} + 1;
    c.two = V{} + 2;
    hide_constants(c);
    return c;
}

// All ones in the lanes of `n` (each below 37 * 37) that hold a prime. A
// number n >= 2 below 37 * 37 is composite exactly when a prime p <= 31
// other than n divides it: 2 when n is even and above 2, or an odd
// candidate with a quotient of at least 2. The numbers are below 2^15, so
// they compare as signed lanes too.
template <typename V>
[[gnu::always_inline]] inline void mark_primes(const V& n, const candidates<V>& c, V& marks)
{
    using signed_lanes = decltype(n < n);
    const auto s = reinterpret_cast<const signed_lanes&>(n);
    const auto two = reinterpret_cast<const signed_lanes&>(c.two);
    const auto one = reinterpret_cast<const signed_lanes&>(c.one);
    V composite = (V)(((n & c.one) == 0) & (s > two));
    for (std::size_t i = 0; i < candidates<V>::size; ++i) {
        const V shifted = n * c.inverse[i] + c.offset;
        composite |= (V)(reinterpret_cast<const signed_lanes&>(shifted) <
                         reinterpret_cast<const signed_lanes&>(c.below[i]));
    }
    marks = ~composite & (V)(s > one);
}

// How many of numbers[0, count) are prime, in vectors V of 16-bit lanes.
template <typename V>
[[gnu::always_inline]] inline std::size_t count(const std::uint16_t* numbers, std::size_t count)
{
    const candidates<V> c = make_candidates<V>();
    return count_marked<V>(numbers, count, [&](const V& n, V& marks) { mark_primes(n, c, marks); });
}

}  // namespace small_prime_lanes
