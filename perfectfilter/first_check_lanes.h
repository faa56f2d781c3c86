// perfectfilter's first check of large numbers, many side by side: the
// algorithm written once over a form's primitives, so that each instruction
// set's file (first_check_avx512.cpp, first_check_avx2.cpp) gives only its
// vectors and the few operations it makes differently. Two orders of the
// same steps: one group of numbers at a time through every step (count,
// which the AVX-512 form takes), or a part of the batch taken in passes,
// each step over all its groups before the next (count_in_passes, the AVX2
// form's), so that no group waits on the one before it and the loops that
// divide out 3 and 5 run only over the groups that still need them.
// Included by those files only, each defining THIS_FORM, the
// target attribute of its instructions, first: every function here is
// compiled for them and is the including file's own.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "count_large_perfect.h"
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
// count_in_passes also needs, with F::int_mask a set of the 32-bit lanes:
//   F::active(n, count)            the first count lanes whose n < 2^31
//   F::select_ints(mask, a, b)     a in mask's lanes, b elsewhere
//   F::times(m, x)                 m * x modulo 2^32
//   F::at_most(x, limit)           the lanes where x <= limit, unsigned
//   F::any_ints(mask)              whether any lane is in it
//   F::times_2_k_plus_1_plus_1(sum, k)   sum * (2^k + 1) + 1
//   F::floats                      a float for each 32-bit lane
//   F::at_least(m, x)              the lanes where m >= x, signed
//   F::select_floats(mask, a, b), F::broadcast_float(x)   as for doubles
//   F::reals_of_floats(floats)     the floats as doubles (exactly)
#ifndef THIS_FORM
#error "define THIS_FORM, the form's target attribute, before including first_check_lanes.h"
#endif

namespace {
namespace first_check_lanes {

// The bounds of the first check for m < 2^31, made for each count: for k =
// 1 to 7, the product of the first k candidates 7, 11, ..., 29 (7 * ... *
// 31 > 2^31 is never at most m) and the quotient product / below, below the
// product of each of them less 1 (divisor_sum.cpp's growth bound, whose K
// is the largest k with the product at most m): sigma(m) / m < quotient. The
// products are exact in doubles and 32 bits (below 2^28). Each quotient is
// kept widened by a relative 2^-50, as a double and as the float at or
// above that double, for the comparison in decide.
struct bounds {
    double product[8];
    std::int32_t least[8];
    double quotient[8];
    float quotient_above[8];
};

inline bounds make_bounds()
{
    bounds b{{1}, {1}, {1}, {1}};
    double below = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        b.product[k + 1] = b.product[k] * wheel_offsets[k];
        b.least[k + 1] = static_cast<std::int32_t>(b.product[k + 1]);
        below *= wheel_offsets[k] - 1;
        b.quotient[k + 1] = b.product[k + 1] / below * (1.0 + 0x1p-50);
        float above = static_cast<float>(b.quotient[k + 1]);
        while (static_cast<double>(above) < b.quotient[k + 1])
            above = std::nextafter(above, 2.0f);
        b.quotient_above[k + 1] = above;
    }
    return b;
}

// The bound's quotient for each lane of md, chosen by comparing doubles.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline typename F::reals quotient_of(const typename F::reals& md,
                                                           const bounds& b)
{
    typename F::reals quotient = F::broadcast(1.0);
    for (std::size_t k = 1; k < 8; ++k)
        quotient = F::select(F::less_equal(F::broadcast(b.product[k]), md), F::broadcast(b.quotient[k]), quotient);
    return quotient;
}

// The same chosen on the 32-bit lanes of m < 2^31, from the floats above
// the quotients (a bound a relative 2^-24 wider at most, for fewer and
// narrower steps).
template <typename F>
[[gnu::always_inline]] THIS_FORM inline typename F::reals quotient_of_ints(const typename F::ints& m,
                                                                const bounds& b)
{
    typename F::floats quotient = F::broadcast_float(1.0f);
    for (std::size_t k = 1; k < 8; ++k)
        quotient = F::select_floats(F::at_least(m, b.least[k]), F::broadcast_float(b.quotient_above[k]), quotient);
    return F::reals_of_floats(quotient);
}

// Divides every factor p out of the lanes of m in `active`, p odd, by its
// inverse modulo 2^32 (p divides m exactly when m * inverse <= (2^32 - 1) /
// p, and then the product is m / p), and makes `sum` 1 + p + ... + p^a for
// the p^a removed from each lane (below 2^31 for p = 3 and 5, as p^a <= m <
// 2^31).
template <typename F, std::uint32_t p>
[[gnu::always_inline]] THIS_FORM inline void remove_factor(typename F::ints& m, const typename F::mask& active,
                                                 typename F::ints& sum)
{
    constexpr std::uint32_t inverse = inverse_mod_2_32(p);
    constexpr std::uint32_t limit = UINT32_MAX / p;
    sum = F::ones();
    for (typename F::mask divides = F::divides(m, inverse, limit, active); F::any(divides);
         divides = F::divides(m, inverse, limit, divides))
        F::step(m, sum, p, inverse, divides);
}

// The lanes of n in `active` that the first check cannot rule out, from m,
// what is left of n once 2, 3 and 5 are divided out, and the divisor sums
// of the powers of 2, 3 and 5 divided out.
//
// As in divisor_sum.cpp: with f = 2^a 3^b 5^c the part of n factored so far
// and m = n / f, sigma(n) = s * sigma(m), s = sigma(f), and for m > 1,
// s * (m + 1) <= sigma(n) < s * m * product / below. n is reported only if
// a target T = 2n + j * 2^32 lies there and s divides it.
//
// In doubles: s < 2^34 and s * m <= sigma(n) < 2^36 are exact, and so are
// the first target T >= s * (m + 1) (j = the rounded-up quotient of the gap
// by 2^32, exact as every value is an integer below 2^53) and T + 2^32. The
// upper bound s * m * quotient is rounded three times, each by a relative
// 2^-53 at most (the quotient product / below, its widening by 2^-50, and
// the product with s * m; the float above the widened quotient only widens
// it further), so it stays above s * m * product / below, as (1 + 2^-50) (1
// - 2^-53)^3 > 1: a target counts as past the bound only where it truly is;
// one that may lie within is taken as lying within. s divides T exactly when the integer nearest T / s,
// times s, is T: where s divides T the quotient is that integer, exactly;
// where it does not, no integer times s is T (and the product, at most T +
// s < 2^53, is exact).
//
// These files are compiled without contracting a product and a sum into one
// fused step (CMakeLists.txt), so each operation rounds as written here. The
// only sum of a product is T = 2n + j * 2^32, and its product is exact (an
// integer below 2^53 times a power of two), so a fused step would round the
// same exact value once, as the separate addition does: the rounding above
// holds either way.
//
// Not ruled out: m < 49 (m is then 1 or a prime, and is_perfect sums n at
// once), two targets that may lie within the bounds, and one that s divides.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline typename F::mask decide(const typename F::ints& n,
                                                      const typename F::mask& active, const typename F::ints& m,
                                                      const typename F::ints& two_sum,
                                                      const typename F::ints& three_sum,
                                                      const typename F::ints& five_sum,
                                                      const typename F::reals& quotient)
{
    const typename F::reals md = F::reals_of(m);
    const typename F::reals s = F::reals_of(two_sum) * F::reals_of(three_sum) * F::reals_of(five_sum);
    const typename F::mask small = F::less(md, F::broadcast(49.0)) & active;

    const typename F::reals wrap = F::broadcast(0x1p32);
    const typename F::reals lowest = s * (md + F::broadcast(1.0));
    const typename F::reals twice_n = F::reals_of(n) * F::broadcast(2.0);
    const typename F::reals gap = F::select(F::less(twice_n, lowest), lowest - twice_n, F::broadcast(0.0));
    const typename F::reals target = twice_n + F::ceiling(gap * F::broadcast(0x1p-32)) * wrap;
    const typename F::reals bound = s * md * quotient;
    const typename F::mask within = F::less(target, bound) & active;
    const typename F::mask two_within = F::less(target + wrap, bound) & within;
    const typename F::mask divisible = F::equal(F::nearest(target / s) * s, target) & within;
    return small | two_within | divisible;
}

// Two groups of a form F side by side, for decide: each primitive made for
// one group and then the other, so that the two groups' chains of dependent
// steps interleave, and neither waits behind the other's.
template <typename F>
struct twice {
    struct ints {
        typename F::ints first, second;
    };
    struct mask {
        typename F::mask first, second;
        [[gnu::always_inline]] THIS_FORM friend mask operator&(const mask& a, const mask& b)
        {
            return {a.first & b.first, a.second & b.second};
        }
        [[gnu::always_inline]] THIS_FORM friend mask operator|(const mask& a, const mask& b)
        {
            return {a.first | b.first, a.second | b.second};
        }
    };
    struct reals {
        typename F::reals first, second;
        [[gnu::always_inline]] THIS_FORM friend reals operator+(const reals& a, const reals& b)
        {
            return {a.first + b.first, a.second + b.second};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator-(const reals& a, const reals& b)
        {
            return {a.first - b.first, a.second - b.second};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator*(const reals& a, const reals& b)
        {
            return {a.first * b.first, a.second * b.second};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator/(const reals& a, const reals& b)
        {
            return {a.first / b.first, a.second / b.second};
        }
    };
    [[gnu::always_inline]] THIS_FORM static reals reals_of(const ints& v)
    {
        return {F::reals_of(v.first), F::reals_of(v.second)};
    }
    [[gnu::always_inline]] THIS_FORM static mask less(const reals& a, const reals& b)
    {
        return {F::less(a.first, b.first), F::less(a.second, b.second)};
    }
    [[gnu::always_inline]] THIS_FORM static mask less_equal(const reals& a, const reals& b)
    {
        return {F::less_equal(a.first, b.first), F::less_equal(a.second, b.second)};
    }
    [[gnu::always_inline]] THIS_FORM static mask equal(const reals& a, const reals& b)
    {
        return {F::equal(a.first, b.first), F::equal(a.second, b.second)};
    }
    [[gnu::always_inline]] THIS_FORM static reals select(const mask& lanes_in, const reals& a, const reals& b)
    {
        return {F::select(lanes_in.first, a.first, b.first), F::select(lanes_in.second, a.second, b.second)};
    }
    [[gnu::always_inline]] THIS_FORM static reals ceiling(const reals& x)
    {
        return {F::ceiling(x.first), F::ceiling(x.second)};
    }
    [[gnu::always_inline]] THIS_FORM static reals nearest(const reals& x)
    {
        return {F::nearest(x.first), F::nearest(x.second)};
    }
    [[gnu::always_inline]] THIS_FORM static reals broadcast(double x)
    {
        return {F::broadcast(x), F::broadcast(x)};
    }
};

// The lanes of n in `lanes` that the first check cannot rule out, one
// group's every step in turn.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline void cannot_rule_out(const typename F::ints& n, const typename F::mask& lanes,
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
    open = decide<F>(n, active, m, two_sum, three_sum, five_sum, quotient_of<F>(F::reals_of(m), b));
}

// Moves the numbers of the group at numbers[at] whose bits are set in
// `open` to numbers[left, ...), over numbers already checked, and returns
// the new left.
inline std::size_t keep_open(std::uint32_t* numbers, std::size_t at, unsigned open, std::size_t left)
{
    for (unsigned bits = open; bits != 0; bits &= bits - 1)
        numbers[left++] = numbers[at + static_cast<std::size_t>(std::countr_zero(bits))];
    return left;
}

// How many of numbers[0, count) perfectfilter reports: the first check for
// F::lanes numbers at a time, the ones it cannot rule out packed to the
// front of the array (over numbers already checked) and asked of
// is_perfect by the portable count.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline std::size_t count(std::uint32_t* numbers, std::size_t count)
{
    const bounds b = make_bounds();
    std::size_t left = 0;
    for (std::size_t i = 0; i < count; i += F::lanes) {
        const std::size_t here = count - i < F::lanes ? count - i : F::lanes;
        const typename F::ints n = F::load(numbers + i, here);
        typename F::mask open;
        cannot_rule_out<F>(n, F::in_use(here), b, open);
        left = keep_open(numbers, i, F::bits(open), left);
    }
    return count_large_perfect_portable(numbers, left);
}

// One step of dividing out p = 2^k + 1 (3 or 5), by its inverse as in
// remove_factor: in the lanes that p divides, m /= p and sum = sum * p + 1.
// Returns whether p divides any lane of m after the step.
template <typename F, std::uint32_t k>
[[gnu::always_inline]] THIS_FORM inline bool divide_once(typename F::ints& m, typename F::ints& sum)
{
    constexpr std::uint32_t p = (1u << k) + 1;
    constexpr std::uint32_t inverse = inverse_mod_2_32(p);
    constexpr std::uint32_t limit = UINT32_MAX / p;
    const typename F::ints quotient = F::times(m, inverse);
    const typename F::int_mask divides = F::at_most(quotient, limit);
    m = F::select_ints(divides, quotient, m);
    sum = F::select_ints(divides, F::times_2_k_plus_1_plus_1(sum, k), sum);
    return F::any_ints(F::at_most(F::times(m, inverse), limit));
}

// Divides p = 2^k + 1 out of the groups of m in list[0, listed), one step
// over all of them a pass, each pass keeping (at the front of the list) the
// groups that p still divides, until none is left.
template <typename F, std::uint32_t k>
[[gnu::always_inline]] THIS_FORM inline void divide_out(typename F::ints* m, typename F::ints* sum,
                                              std::uint16_t* list, std::size_t listed)
{
    while (listed != 0) {
        std::size_t still = 0;
        for (std::size_t i = 0; i < listed; ++i) {
            const std::uint16_t group = list[i];
            list[still] = group;
            still += divide_once<F, k>(m[group], sum[group]);
        }
        listed = still;
    }
}

// The groups of numbers a part of the batch holds in its passes.
inline constexpr std::size_t part_groups = 128;

// The numbers a part of the batch holds.
template <typename F>
inline constexpr std::size_t part_size = part_groups * F::lanes;

// cannot_rule_out for numbers[0, count), count <= part_size<F>, the same
// steps taken in passes: first, for every group, 2 divided out and one step
// each of dividing out 3 and 5 (every lane of a group whose number is from
// 2^31 up, or past the count, set to 1, which no step divides), each group
// that 3 or 5 still divides put on that factor's list; then 3 and 5 divided
// out of the listed groups only; then the bounds of every group. open[g]
// gets the bits of group g, numbers[g * F::lanes, ...), that the check
// cannot rule out.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline void check_part(const std::uint32_t* numbers, std::size_t count,
                                              const bounds& b, unsigned* open)
{
    typename F::ints m[part_groups];
    typename F::ints two_sum[part_groups];
    typename F::ints three_sum[part_groups];
    typename F::ints five_sum[part_groups];
    std::uint16_t threes[part_groups];
    std::uint16_t fives[part_groups];
    const std::size_t groups = (count + F::lanes - 1) / F::lanes;
    std::size_t listed_threes = 0;
    std::size_t listed_fives = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t at = g * F::lanes;
        const std::size_t here = count - at < F::lanes ? count - at : F::lanes;
        const typename F::ints n = F::load(numbers + at, here);
        typename F::ints mg;
        F::split_twos(n, mg, two_sum[g]);
        mg = F::select_ints(F::active(n, here), mg, F::ones());
        three_sum[g] = F::ones();
        five_sum[g] = F::ones();
        threes[listed_threes] = static_cast<std::uint16_t>(g);
        listed_threes += divide_once<F, 1>(mg, three_sum[g]);
        fives[listed_fives] = static_cast<std::uint16_t>(g);
        listed_fives += divide_once<F, 2>(mg, five_sum[g]);
        m[g] = mg;
    }
    divide_out<F, 1>(m, three_sum, threes, listed_threes);
    divide_out<F, 2>(m, five_sum, fives, listed_fives);
    // The bounds two groups at a time, and the last by itself where their
    // number is odd.
    std::size_t g = 0;
    for (; g + 2 <= groups; g += 2) {
        const std::size_t at = g * F::lanes;
        const std::size_t here = count - at - F::lanes < F::lanes ? count - at - F::lanes : F::lanes;
        using P = twice<F>;
        const typename P::ints n{F::load(numbers + at, F::lanes), F::load(numbers + at + F::lanes, here)};
        const typename P::mask active{F::below_2_31(n.first, F::in_use(F::lanes)),
                                      F::below_2_31(n.second, F::in_use(here))};
        const typename P::reals quotient{quotient_of_ints<F>(m[g], b), quotient_of_ints<F>(m[g + 1], b)};
        const typename P::mask both =
            decide<P>(n, active, {m[g], m[g + 1]}, {two_sum[g], two_sum[g + 1]}, {three_sum[g], three_sum[g + 1]},
                      {five_sum[g], five_sum[g + 1]}, quotient);
        open[g] = F::bits(both.first);
        open[g + 1] = F::bits(both.second);
    }
    if (g < groups) {
        const std::size_t at = g * F::lanes;
        const typename F::ints n = F::load(numbers + at, count - at);
        const typename F::mask active = F::below_2_31(n, F::in_use(count - at));
        open[g] = F::bits(
            decide<F>(n, active, m[g], two_sum[g], three_sum[g], five_sum[g], quotient_of_ints<F>(m[g], b)));
    }
}

// count, with the first check in passes over a part of the batch at a time.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline std::size_t count_in_passes(std::uint32_t* numbers, std::size_t count)
{
    const bounds b = make_bounds();
    unsigned open[part_groups];
    std::size_t left = 0;
    for (std::size_t first = 0; first < count; first += part_size<F>) {
        const std::size_t in_part = count - first < part_size<F> ? count - first : part_size<F>;
        check_part<F>(numbers + first, in_part, b, open);
        for (std::size_t g = 0; g * F::lanes < in_part; ++g)
            left = keep_open(numbers, first + g * F::lanes, open[g], left);
    }
    return count_large_perfect_portable(numbers, left);
}

// The first check in passes by itself, for the tests: kept[i] set where it
// cannot rule out numbers[i], for any count.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline void kept_in_passes(const std::uint32_t* numbers, std::size_t count,
                                                  bool* kept)
{
    const bounds b = make_bounds();
    unsigned open[part_groups];
    for (std::size_t first = 0; first < count; first += part_size<F>) {
        const std::size_t in_part = count - first < part_size<F> ? count - first : part_size<F>;
        check_part<F>(numbers + first, in_part, b, open);
        for (std::size_t i = 0; i < in_part; ++i)
            kept[first + i] = (open[i / F::lanes] >> (i % F::lanes) & 1) != 0;
    }
}

// The first check by itself, for the tests: bit i set where it cannot rule
// out numbers[i], for count <= F::lanes numbers.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline unsigned keeps(const std::uint32_t* numbers, std::size_t count)
{
    typename F::mask open;
    cannot_rule_out<F>(F::load(numbers, count), F::in_use(count), make_bounds(), open);
    return F::bits(open);
}

}  // namespace first_check_lanes
}  // namespace
