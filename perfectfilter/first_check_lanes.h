// perfectfilter's first check of large numbers, many side by side: the
// algorithm written once over a form's primitives, so that each instruction
// set's file (first_check_avx512.cpp, first_check_avx2.cpp,
// first_check_128.cpp) gives only its vectors and the few operations it
// makes differently.
//
// The check, for each number n: divide out 2, 3 and 5, leaving m, and keep
// the divisor sum s of the part divided out; then rule n out if no target
// 2n + j * 2^32 (what n's divisor sum must be modulo 2^32 for n to be
// reported) lies between the least and the greatest divisor sum that n can
// have with this m, or if none that does is a multiple of s. The numbers it
// cannot rule out go to is_perfect.
//
// The batch is taken a part at a time (part_size numbers), in groups of
// F::lanes numbers, and each step runs over all the part's groups before the
// next step starts, so that no group waits on the one before it:
//   1. first_pass: each group loaded, 2 divided out and one step of dividing
//      out each of 3 and 5 made; the groups that 3 or 5 still divides listed;
//   2. divide_out_listed: 3, then 5, divided out of the listed groups only
//      (most groups have no second factor 3 or 5 and leave the list at once);
//   3. rule_out_by_bounds: each group's bounds and targets, which decide it.
// Included by those files only, each defining THIS_FORM, the target
// attribute of its instructions, first: every function here is compiled for
// them and is the including file's own.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "count_large_perfect.h"
#include "odd_inverse.h"
#include "wheel_divisor.h"

// A form F gives, for a group of F::lanes numbers:
//   F::lanes                        numbers in a group
//   F::groups_at_once               groups whose bounds are worked out side by
//                                   side (1 or 2: as many as the registers hold)
//   F::ints                         the numbers' 32-bit lanes, unsigned
//   F::int_mask                     a set of those lanes
//   F::reals, F::mask               a double for each lane; a set of them,
//                                   combined with & and |
//   F::floats                       a float for each lane
//   F::load(p, count)               numbers p[0, count), 0 in the lanes past
//                                   count (no number past count is read)
//   F::in_use(count)                the first count lanes, as a mask
//   F::below_2_31(n, lanes)         the lanes of `lanes` whose n < 2^31, a mask
//   F::active(n, count)             the first count lanes whose n < 2^31, an int_mask
//   F::ones()                       1 in every lane
//   F::split_twos(n, m, sum)        m = n without its factors 2 (n = 2^a m),
//                                   sum = 2^(a+1) - 1, where n is not 0
//   F::times(m, x)                  m * x modulo 2^32
//   F::times_2_k_plus_1_plus_1(sum, k)   sum * (2^k + 1) + 1
//   F::at_most(x, limit)            the lanes where x <= limit, unsigned
//   F::at_least(m, x)               the lanes where m >= x, signed
//   F::any_ints(int_mask)           whether any lane is in it
//   F::select_ints(int_mask, a, b)  a in its lanes, b elsewhere
//   F::broadcast_float(x), F::select_floats(int_mask, a, b)
//   F::reals_of_floats(floats)      the floats as doubles (exactly)
//   F::reals_of(ints)               the lanes as doubles (exact where a lane
//                                   is below 2^31, as every lane that counts is)
//   F::broadcast(x)                 a double in every lane
//   F::less(a, b), F::equal(a, b)   comparisons of doubles, a mask
//   F::select(mask, a, b)           a in its lanes, b elsewhere
//   F::ceiling(x), F::nearest(x)    rounded up, to the nearest (ties to even)
//   F::bits(mask)                   its lanes as the bits of an unsigned
// and F::reals support + - * / as operators.
#ifndef THIS_FORM
#error "define THIS_FORM, the form's target attribute, before including first_check_lanes.h"
#endif

namespace {
namespace first_check_lanes {

// How far a number's divisor sum can grow past the number, for m < 2^31
// with no factor 2, 3 or 5: with K the count of candidates 7, 11, ..., 29
// whose product is at most m, sigma(m) / m < (their product) / (the product
// of each less 1) (divisor_sum.cpp's growth bound; 7 * ... * 31 > 2^31 is
// never at most m). For K = 1 to 7: the product, exact in 32 bits (below
// 2^28), and the ratio, widened by a relative 2^-50 and then rounded up to
// a float, for the comparison in rule_out_by_bounds.
struct growth_bounds {
    std::int32_t product[8];
    float ratio_above[8];
};

// Made at compile time: a constant of each form, not work at each count.
constexpr growth_bounds make_growth_bounds()
{
    growth_bounds b{{1}, {1.0f}};
    double product = 1;
    double below = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        product *= wheel_offsets[k];
        below *= wheel_offsets[k] - 1;
        b.product[k + 1] = static_cast<std::int32_t>(product);
        const double ratio = product / below * (1.0 + 0x1p-50);
        float above = static_cast<float>(ratio);
        // The next float up, while below: above is positive and finite, so
        // its bits, one more, are that float's.
        while (static_cast<double>(above) < ratio)
            above = std::bit_cast<float>(std::bit_cast<std::uint32_t>(above) + 1u);
        b.ratio_above[k + 1] = above;
    }
    return b;
}

// The growth bound's ratio for each lane of m: the ratio of the most
// candidates whose product is at most m.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline typename F::reals growth_ratio(const typename F::ints& m,
                                                                       const growth_bounds& b)
{
    typename F::floats ratio = F::broadcast_float(1.0f);
    for (std::size_t k = 1; k < 8; ++k)
        ratio = F::select_floats(F::at_least(m, b.product[k]), F::broadcast_float(b.ratio_above[k]), ratio);
    return F::reals_of_floats(ratio);
}

// The lanes of n in `active` that the bounds cannot rule out, from m, what
// is left of n once 2, 3 and 5 are divided out, and the divisor sums of the
// powers of 2, 3 and 5 divided out.
//
// As in divisor_sum.cpp: with f = 2^a 3^b 5^c the part of n factored so far
// and m = n / f, sigma(n) = s * sigma(m), s = sigma(f), and for m > 1,
// s * (m + 1) <= sigma(n) < s * m * ratio. n is reported only if a target
// T = 2n + j * 2^32 lies there and s divides it.
//
// In doubles: s < 2^34 and s * m <= sigma(n) < 2^36 are exact, and so are
// the least target T >= s * (m + 1) (j = the rounded-up quotient of the gap
// by 2^32, exact as every value is an integer below 2^53) and T + 2^32. The
// greatest sum s * m * ratio is rounded three times, each by a relative
// 2^-53 at most (the ratio product / below, its widening by 2^-50, and the
// product with s * m; the float above the widened ratio only widens it
// further), so it stays above the true bound, as (1 + 2^-50) (1 - 2^-53)^3
// > 1: a target counts as past the bound only where it truly is; one that
// may lie within is taken as lying within. s divides T exactly when the
// integer nearest T / s, times s, is T: where s divides T the quotient is
// that integer, exactly; where it does not, no integer times s is T (and
// the product, at most T + s < 2^53, is exact).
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
[[gnu::always_inline]] THIS_FORM inline typename F::mask rule_out_by_bounds(
    const typename F::ints& n, const typename F::mask& active, const typename F::ints& m,
    const typename F::ints& two_sum, const typename F::ints& three_sum, const typename F::ints& five_sum,
    const typename F::reals& ratio)
{
    using reals = typename F::reals;
    const reals md = F::reals_of(m);
    const reals s = F::reals_of(two_sum) * F::reals_of(three_sum) * F::reals_of(five_sum);
    const typename F::mask m_below_49 = F::less(md, F::broadcast(49.0)) & active;

    const reals wrap = F::broadcast(0x1p32);
    const reals least_sum = s * (md + F::broadcast(1.0));
    const reals twice_n = F::reals_of(n) * F::broadcast(2.0);
    const reals gap = F::select(F::less(twice_n, least_sum), least_sum - twice_n, F::broadcast(0.0));
    const reals target = twice_n + F::ceiling(gap * F::broadcast(0x1p-32)) * wrap;
    const reals greatest_sum = s * md * ratio;
    const typename F::mask target_within = F::less(target, greatest_sum) & active;
    const typename F::mask next_within = F::less(target + wrap, greatest_sum) & target_within;
    const typename F::mask s_divides = F::equal(F::nearest(target / s) * s, target) & target_within;
    return m_below_49 | next_within | s_divides;
}

// Two groups of a form F as one, for rule_out_by_bounds: each primitive made
// for one group and then the other, so that the two groups' chains of
// dependent steps interleave, and neither waits behind the other's.
template <typename F>
struct two_groups {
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

// One step of dividing out p = 2^k + 1 (3 or 5) by its inverse modulo 2^32:
// p divides m exactly when m * inverse <= (2^32 - 1) / p, and then the
// product is m / p. In the lanes that p divides, m /= p and sum = sum * p +
// 1 (so that sum is 1 + p + ... + p^a for the p^a divided out, below 2^31
// as p^a <= m < 2^31). Returns whether p still divides any lane of m.
template <typename F, std::uint32_t k>
[[gnu::always_inline]] THIS_FORM inline bool divide_step(typename F::ints& m, typename F::ints& sum)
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
[[gnu::always_inline]] THIS_FORM inline void divide_out_listed(typename F::ints* m, typename F::ints* sum,
                                                               std::uint16_t* list, std::size_t listed)
{
    while (listed != 0) {
        std::size_t still = 0;
        for (std::size_t i = 0; i < listed; ++i) {
            const std::uint16_t group = list[i];
            list[still] = group;
            still += divide_step<F, k>(m[group], sum[group]);
        }
        listed = still;
    }
}

// The numbers of a part of the batch, which the steps take in turn, and its
// groups. Larger parts pay: the passes that divide out 3 and 5 run as many
// times as the part's highest power of 3 or 5 needs, each over fewer groups
// than the last, and the fewer the parts the fewer such short passes; but
// what the steps leave for the next (16 bytes a number) stays within the
// first-level cache (Zen 5, W1's batches each counted once: parts of 2048
// numbers take 0.82 of the time of parts of 512 at 512 bits, 0.90 with
// AVX2, 0.93 to 0.99 at 128).
inline constexpr std::size_t part_size = 2048;

template <typename F>
inline constexpr std::size_t part_groups = part_size / F::lanes;

// What each step leaves for the next, for a part's groups.
template <typename F>
struct part_state {
    typename F::ints m[part_groups<F>];          // n with its factors 2, 3 and 5 divided out so far
    typename F::ints two_sum[part_groups<F>];    // the divisor sums of the powers of 2,
    typename F::ints three_sum[part_groups<F>];  // 3 and 5 divided out
    typename F::ints five_sum[part_groups<F>];
    std::uint16_t threes[part_groups<F>];        // the groups that 3, or 5, may still divide
    std::uint16_t fives[part_groups<F>];
    std::size_t listed_threes, listed_fives;
};

// Numbers numbers[at, at + here) of a part, here <= F::lanes.
inline std::size_t in_group(std::size_t count, std::size_t at, std::size_t lanes)
{
    return count - at < lanes ? count - at : lanes;
}

// Step 1 for the part's `groups` groups of numbers[0, count): 2 divided out
// and one step each of dividing out 3 and 5 (every lane whose number is
// from 2^31 up, or past the count, first set to 1, which no step divides),
// each group that 3 or 5 may still divide put on that factor's list.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline void first_pass(const std::uint32_t* numbers, std::size_t count,
                                                        std::size_t groups, part_state<F>& state)
{
    state.listed_threes = 0;
    state.listed_fives = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t here = in_group(count, g * F::lanes, F::lanes);
        const typename F::ints n = F::load(numbers + g * F::lanes, here);
        typename F::ints m;
        F::split_twos(n, m, state.two_sum[g]);
        m = F::select_ints(F::active(n, here), m, F::ones());
        state.three_sum[g] = F::ones();
        state.five_sum[g] = F::ones();
        state.threes[state.listed_threes] = static_cast<std::uint16_t>(g);
        state.listed_threes += divide_step<F, 1>(m, state.three_sum[g]);
        state.fives[state.listed_fives] = static_cast<std::uint16_t>(g);
        state.listed_fives += divide_step<F, 2>(m, state.five_sum[g]);
        state.m[g] = m;
    }
}

// Step 3 for group g of numbers[0, count): the bits of its lanes that the
// bounds cannot rule out; and for groups g and g + 1 side by side (g + 1
// the last group, or whole), into open[g] and open[g + 1].
template <typename F>
[[gnu::always_inline]] THIS_FORM inline unsigned bounds_of_one(const std::uint32_t* numbers, std::size_t count,
                                                               std::size_t g, const part_state<F>& state,
                                                               const growth_bounds& b)
{
    const std::size_t here = in_group(count, g * F::lanes, F::lanes);
    const typename F::ints n = F::load(numbers + g * F::lanes, here);
    const typename F::mask active = F::below_2_31(n, F::in_use(here));
    return F::bits(rule_out_by_bounds<F>(n, active, state.m[g], state.two_sum[g], state.three_sum[g],
                                         state.five_sum[g], growth_ratio<F>(state.m[g], b)));
}

template <typename F>
[[gnu::always_inline]] THIS_FORM inline void bounds_of_two(const std::uint32_t* numbers, std::size_t count,
                                                           std::size_t g, const part_state<F>& state,
                                                           const growth_bounds& b, unsigned* open)
{
    using P = two_groups<F>;
    const std::size_t here = in_group(count, (g + 1) * F::lanes, F::lanes);
    const typename P::ints n{F::load(numbers + g * F::lanes, F::lanes), F::load(numbers + (g + 1) * F::lanes, here)};
    const typename P::mask active{F::below_2_31(n.first, F::in_use(F::lanes)),
                                  F::below_2_31(n.second, F::in_use(here))};
    const typename P::reals ratio{growth_ratio<F>(state.m[g], b), growth_ratio<F>(state.m[g + 1], b)};
    const typename P::mask both = rule_out_by_bounds<P>(
        n, active, {state.m[g], state.m[g + 1]}, {state.two_sum[g], state.two_sum[g + 1]},
        {state.three_sum[g], state.three_sum[g + 1]}, {state.five_sum[g], state.five_sum[g + 1]}, ratio);
    open[g] = F::bits(both.first);
    open[g + 1] = F::bits(both.second);
}

// The first check of numbers[0, count), count <= part_size, its steps in
// turn: open[g] gets the bits of the lanes of group g, numbers[g * F::lanes,
// ...), that it cannot rule out.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline void check_part(const std::uint32_t* numbers, std::size_t count,
                                                        const growth_bounds& b, unsigned* open)
{
    part_state<F> state;
    const std::size_t groups = (count + F::lanes - 1) / F::lanes;
    first_pass<F>(numbers, count, groups, state);
    divide_out_listed<F, 1>(state.m, state.three_sum, state.threes, state.listed_threes);
    divide_out_listed<F, 2>(state.m, state.five_sum, state.fives, state.listed_fives);
    std::size_t g = 0;
    if constexpr (F::groups_at_once == 2)
        for (; g + 2 <= groups; g += 2)
            bounds_of_two<F>(numbers, count, g, state, b, open);
    for (; g < groups; ++g)
        open[g] = bounds_of_one<F>(numbers, count, g, state, b);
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

// How many of numbers[0, count) perfectfilter reports: the first check a
// part at a time, the numbers it cannot rule out packed to the front of the
// array (over numbers already checked) and asked of is_perfect by the
// portable count.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline std::size_t count(std::uint32_t* numbers, std::size_t count)
{
    constexpr growth_bounds b = make_growth_bounds();
    unsigned open[part_groups<F>];
    std::size_t left = 0;
    for (std::size_t first = 0; first < count; first += part_size) {
        const std::size_t in_part = count - first < part_size ? count - first : part_size;
        check_part<F>(numbers + first, in_part, b, open);
        for (std::size_t g = 0; g * F::lanes < in_part; ++g)
            left = keep_open(numbers, first + g * F::lanes, open[g], left);
    }
    return count_large_perfect_portable(numbers, left);
}

// The first check by itself, for the tests: kept[i] set where it cannot
// rule out numbers[i], for any count, in parts as count takes them.
template <typename F>
[[gnu::always_inline]] THIS_FORM inline void kept(const std::uint32_t* numbers, std::size_t count, bool* kept)
{
    constexpr growth_bounds b = make_growth_bounds();
    unsigned open[part_groups<F>];
    for (std::size_t first = 0; first < count; first += part_size) {
        const std::size_t in_part = count - first < part_size ? count - first : part_size;
        check_part<F>(numbers + first, in_part, b, open);
        for (std::size_t i = 0; i < in_part; ++i)
            kept[first + i] = (open[i / F::lanes] >> (i % F::lanes) & 1) != 0;
    }
}

}  // namespace first_check_lanes
}  // namespace
