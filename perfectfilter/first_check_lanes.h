// perfectfilter's first check of large numbers, many side by side: the
// algorithm written once over a form's primitives, so that each instruction
// set's file (first_check_avx512.cpp, first_check_avx2.cpp) gives only its
// vectors and the few operations it makes differently. Included by those
// files only, each defining FIRST_CHECK_TARGET, the target attribute of its
// instructions, first: every function here is compiled for them and is the
// including file's own.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "first_check.h"
#include "odd_inverse.h"
#include "wheel_divisor.h"

// A form F gives:
//   F::lanes                       numbers at a time
//   F::ints, F::reals              their 32-bit lanes and doubles
//   F::mask                        a set of lanes, combined with & and |
//   F::load(p, count)              numbers p[0, count), 0 in the lanes past
//   F::in_use(count)               the first count lanes
//   F::ones()                      1 in every 32-bit lane
//   F::below_2_31(n, active)       the lanes of active whose n < 2^31
//   F::split_twos(n, m, sum)       m = n without its factors 2 (n = 2^a m),
//                                  sum = 2^(a+1) - 1, where n is not 0
//   F::divides(m, inverse, limit, active)   the lanes of active where m * inverse <= limit
//   F::step(m, sum, p, inverse, mask)       in mask's lanes m *= inverse, sum = sum * p + 1
//   F::reals_of(ints)              the lanes as doubles (exact where the lanes
//                                  are below 2^31, as all that count are)
//   F::any(mask), F::bits(mask)    whether any lane is in it; its lanes as bits
//   F::less(a, b), F::less_equal(a, b), F::equal(a, b)   comparisons of doubles
//   F::select(mask, a, b)          a in mask's lanes, b elsewhere
//   F::ceiling(x), F::nearest(x)   rounded up, to the nearest, as doubles
//   F::broadcast(x)                a double in every lane
// and F::ints, F::reals support + - * / as their operators where used.
#ifndef FIRST_CHECK_TARGET
#error "define FIRST_CHECK_TARGET, the form's target attribute, before including first_check_lanes.h"
#endif

namespace {
namespace first_check_lanes {

// The bounds of the first check for m < 2^31, made for each count: for k =
// 0 to 8, the product of the first k candidates 7, 11, ..., 31 and the
// product of each of them less 1 (divisor_sum.cpp's growth bound, whose K
// is the largest k with the product at most m). Exact in doubles: at most
// 7 * 11 * ... * 31 < 2^33.
struct bounds {
    double product[9];
    double below[9];
};

inline bounds make_bounds()
{
    bounds b{{1}, {1}};
    for (std::size_t k = 0; k < 8; ++k) {
        b.product[k + 1] = b.product[k] * wheel_offsets[k];
        b.below[k + 1] = b.below[k] * (wheel_offsets[k] - 1);
    }
    return b;
}

// Divides every factor p out of the lanes of m in `active`, p odd, by its
// inverse modulo 2^32 (p divides m exactly when m * inverse <= (2^32 - 1) /
// p, and then the product is m / p), and makes `sum` 1 + p + ... + p^a for
// the p^a removed from each lane (below 2^31 for p = 3 and 5, as p^a <= m <
// 2^31).
template <typename F, std::uint32_t p>
[[gnu::always_inline]] FIRST_CHECK_TARGET inline void remove_factor(typename F::ints& m, const typename F::mask& active,
                                                 typename F::ints& sum)
{
    constexpr std::uint32_t inverse = inverse_mod_2_32(p);
    constexpr std::uint32_t limit = UINT32_MAX / p;
    sum = F::ones();
    for (typename F::mask divides = F::divides(m, inverse, limit, active); F::any(divides);
         divides = F::divides(m, inverse, limit, divides))
        F::step(m, sum, p, inverse, divides);
}

// The lanes of n in `active` that the first check cannot rule out.
//
// As in divisor_sum.cpp: with f = 2^a 3^b 5^c the part of n factored so far
// and m = n / f, sigma(n) = s * sigma(m), s = sigma(f), and for m > 1,
// s * (m + 1) <= sigma(n) < s * m * product / below. n is reported only if
// a target T = 2n + j * 2^32 lies there and s divides it.
//
// In doubles: s < 2^34 and s * m <= sigma(n) < 2^36 are exact, and so are
// the first target T >= s * (m + 1) (j = the rounded-up quotient of the gap
// by 2^32, exact as every value is an integer below 2^53) and T + 2^32. The
// upper bound is compared as T * below < s * m * product: each side is
// rounded once or twice, by a relative 2^-53 each, so a target counts as
// past the bound only where its product is at least the bound widened by
// 2^-50; a target that may lie within it is taken as lying within. s
// divides T exactly when the integer nearest T / s, times s, is T: where s
// divides T the quotient is that integer, exactly; where it does not, no
// integer times s is T (and the product, at most T + s < 2^53, is exact).
//
// Not ruled out: m < 49 (m is then 1 or a prime, and is_perfect sums n at
// once), two targets that may lie within the bounds, and one that s divides.
template <typename F>
[[gnu::always_inline]] FIRST_CHECK_TARGET inline void cannot_rule_out(const typename F::ints& n, const typename F::mask& lanes,
                                                   const bounds& b, typename F::mask& open)
{
    // Numbers from 2^31 up stand for negative ones: never reported.
    const typename F::mask active = F::below_2_31(n, lanes);
    typename F::ints m;
    typename F::ints two_sum;
    F::split_twos(n, m, two_sum);
    typename F::ints three_sum;
    remove_factor<F, 3>(m, active, three_sum);
    typename F::ints five_sum;
    remove_factor<F, 5>(m, active, five_sum);

    const typename F::reals md = F::reals_of(m);
    const typename F::reals s = F::reals_of(two_sum) * F::reals_of(three_sum) * F::reals_of(five_sum);
    const typename F::mask small = F::less(md, F::broadcast(49.0)) & active;

    typename F::reals product = F::broadcast(1.0);
    typename F::reals below = product;
    for (std::size_t k = 1; k < 9; ++k) {
        const typename F::mask fits = F::less_equal(F::broadcast(b.product[k]), md);
        product = F::select(fits, F::broadcast(b.product[k]), product);
        below = F::select(fits, F::broadcast(b.below[k]), below);
    }

    const typename F::reals wrap = F::broadcast(0x1p32);
    const typename F::reals lowest = s * (md + F::broadcast(1.0));
    const typename F::reals twice_n = F::reals_of(n) * F::broadcast(2.0);
    const typename F::reals gap = F::select(F::less(twice_n, lowest), lowest - twice_n, F::broadcast(0.0));
    const typename F::reals target = twice_n + F::ceiling(gap * F::broadcast(0x1p-32)) * wrap;
    const typename F::reals bound = s * md * product * F::broadcast(1.0 + 0x1p-50);
    const typename F::mask within = F::less(target * below, bound) & active;
    const typename F::mask two_within = F::less((target + wrap) * below, bound) & within;
    const typename F::mask divisible = F::equal(F::nearest(target / s) * s, target) & within;
    open = small | two_within | divisible;
}

// How many of numbers[0, count) perfectfilter reports: the first check for
// F::lanes numbers at a time, the ones it cannot rule out packed to the
// front of the array (over numbers already checked) and asked of
// is_perfect by the portable count.
template <typename F>
[[gnu::always_inline]] FIRST_CHECK_TARGET inline std::size_t count(std::uint32_t* numbers, std::size_t count)
{
    const bounds b = make_bounds();
    std::size_t left = 0;
    for (std::size_t i = 0; i < count; i += F::lanes) {
        const std::size_t here = count - i < F::lanes ? count - i : F::lanes;
        const typename F::ints n = F::load(numbers + i, here);
        typename F::mask open;
        cannot_rule_out<F>(n, F::in_use(here), b, open);
        for (unsigned bits = F::bits(open); bits != 0; bits &= bits - 1)
            numbers[left++] = numbers[i + static_cast<std::size_t>(std::countr_zero(bits))];
    }
    return count_large_perfect_portable(numbers, left);
}

// The first check by itself, for the tests: bit i set where it cannot rule
// out numbers[i], for count <= F::lanes numbers.
template <typename F>
[[gnu::always_inline]] FIRST_CHECK_TARGET inline unsigned keeps(const std::uint32_t* numbers, std::size_t count)
{
    typename F::mask open;
    cannot_rule_out<F>(F::load(numbers, count), F::in_use(count), make_bounds(), open);
    return F::bits(open);
}

}  // namespace first_check_lanes
}  // namespace
