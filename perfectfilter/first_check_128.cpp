// perfectfilter's first check in 128-bit vectors, four numbers to a group,
// one source for SSE4.1 on x86-64 and Advanced SIMD on aarch64
// (lanes_128.h): the primitives of first_check_lanes.h in the 32-bit lanes
// of one vector and in doubles of two (a 128-bit vector holds two), a set
// of the doubles' lanes as all ones in 64-bit lanes. Everything but the
// conversions to doubles and their rounding to whole numbers
// (lanes_128_sse2.h, lanes_128_neon.h) is the compiler's own on generic
// vectors; neither instruction set shifts each 32-bit lane by its own count
// in the way both can be said, so the factors 2 are divided out by halving
// steps: 16 bits where the low 16 are all 0, then 8, 4, 2 and 1.

#include "count_large_perfect.h"

#ifdef NUMBERFILTERS_HAVE_128

#include <cstring>

#include "lanes_128.h"

#define THIS_FORM COMPILED_FOR_128(LANES_128_TARGET)
#include "first_check_lanes.h"

namespace {

using lanes_128::f32x4;
using lanes_128::f64x2;
using lanes_128::i32x4;
using lanes_128::i64x2;
using lanes_128::u32x4;

struct form_128 {
    static constexpr std::size_t lanes = 4;
    static constexpr std::size_t groups_at_once = 1;
    using ints = u32x4;
    using int_mask = i32x4;
    using floats = f32x4;
    // Lanes 0 and 1 in `low`, 2 and 3 in `high`.
    struct mask {
        i64x2 low, high;
        [[gnu::always_inline]] THIS_FORM friend mask operator&(const mask& a, const mask& b)
        {
            return {a.low & b.low, a.high & b.high};
        }
        [[gnu::always_inline]] THIS_FORM friend mask operator|(const mask& a, const mask& b)
        {
            return {a.low | b.low, a.high | b.high};
        }
    };
    struct reals {
        f64x2 low, high;
        [[gnu::always_inline]] THIS_FORM friend reals operator+(const reals& a, const reals& b)
        {
            return {a.low + b.low, a.high + b.high};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator-(const reals& a, const reals& b)
        {
            return {a.low - b.low, a.high - b.high};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator*(const reals& a, const reals& b)
        {
            return {a.low * b.low, a.high * b.high};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator/(const reals& a, const reals& b)
        {
            return {a.low / b.low, a.high / b.high};
        }
    };

    // A whole group by a plain load; the last, shorter one reads no number
    // past the count.
    THIS_FORM static ints load(const std::uint32_t* p, std::size_t count)
    {
        if (count == lanes)
            return lanes_128::load(p);
        std::uint32_t part[lanes] = {};
        for (std::size_t i = 0; i < count; ++i)
            part[i] = p[i];
        return lanes_128::load(part);
    }
    // A set of the 32-bit lanes as a set of the doubles' lanes.
    THIS_FORM static mask widen(const int_mask& lanes_in)
    {
        return {__builtin_convertvector(__builtin_shufflevector(lanes_in, lanes_in, 0, 1), i64x2),
                __builtin_convertvector(__builtin_shufflevector(lanes_in, lanes_in, 2, 3), i64x2)};
    }
    THIS_FORM static int_mask in_use_ints(std::size_t count)
    {
        return (i32x4)(i32x4{0, 1, 2, 3} < static_cast<std::int32_t>(count));
    }
    THIS_FORM static mask in_use(std::size_t count) { return widen(in_use_ints(count)); }
    THIS_FORM static int_mask below_2_31_ints(const ints& n) { return (i32x4)((i32x4)n >= 0); }
    THIS_FORM static mask below_2_31(const ints& n, const mask& lanes_in)
    {
        return widen(below_2_31_ints(n)) & lanes_in;
    }
    THIS_FORM static int_mask active(const ints& n, std::size_t count)
    {
        return below_2_31_ints(n) & in_use_ints(count);
    }
    THIS_FORM static ints ones() { return u32x4{} + 1; }
    THIS_FORM static void split_twos(const ints& n, ints& m, ints& sum)
    {
        const u32x4 lowest_bit = n & -n;
        sum = lowest_bit + lowest_bit - 1;
        m = n;
        for (const unsigned s : {16u, 8u, 4u, 2u, 1u})
            m = (m & ((1u << s) - 1)) == 0 ? m >> s : m;
    }
    THIS_FORM static ints times(const ints& m, std::uint32_t x) { return m * x; }
    THIS_FORM static ints times_2_k_plus_1_plus_1(const ints& sum, unsigned k) { return (sum << k) + sum + 1; }
    THIS_FORM static int_mask at_most(const ints& x, std::uint32_t limit) { return (i32x4)(x <= limit); }
    THIS_FORM static int_mask at_least(const ints& m, std::int32_t x) { return (i32x4)((i32x4)m >= x); }
    THIS_FORM static bool any_ints(const int_mask& lanes_in) { return lanes_128::lane_mask((u32x4)lanes_in) != 0; }
    THIS_FORM static ints select_ints(const int_mask& lanes_in, const ints& a, const ints& b)
    {
        return lanes_in ? a : b;
    }
    THIS_FORM static floats broadcast_float(float x) { return f32x4{} + x; }
    THIS_FORM static floats select_floats(const int_mask& lanes_in, const floats& a, const floats& b)
    {
        return lanes_in ? a : b;
    }
    THIS_FORM static reals reals_of_floats(const floats& x)
    {
        return {lanes_128::doubles_of<0>(x), lanes_128::doubles_of<1>(x)};
    }
    // As signed lanes, which both instruction sets convert at once: every
    // lane that counts is below 2^31.
    THIS_FORM static reals reals_of(const ints& v)
    {
        return {lanes_128::doubles_of<0>((i32x4)v), lanes_128::doubles_of<1>((i32x4)v)};
    }
    THIS_FORM static reals broadcast(double x) { return {f64x2{} + x, f64x2{} + x}; }
    THIS_FORM static mask less(const reals& a, const reals& b)
    {
        return {(i64x2)(a.low < b.low), (i64x2)(a.high < b.high)};
    }
    THIS_FORM static mask equal(const reals& a, const reals& b)
    {
        return {(i64x2)(a.low == b.low), (i64x2)(a.high == b.high)};
    }
    THIS_FORM static reals select(const mask& lanes_in, const reals& a, const reals& b)
    {
        return {lanes_in.low ? a.low : b.low, lanes_in.high ? a.high : b.high};
    }
    THIS_FORM static reals ceiling(const reals& x)
    {
        return {lanes_128::round_up(x.low), lanes_128::round_up(x.high)};
    }
    THIS_FORM static reals nearest(const reals& x)
    {
        return {lanes_128::round_to_nearest(x.low), lanes_128::round_to_nearest(x.high)};
    }
    // Each 64-bit lane is all ones or zero: its upper half stands for it.
    THIS_FORM static unsigned bits(const mask& lanes_in)
    {
        return lanes_128::lane_mask((u32x4)__builtin_shufflevector((i32x4)lanes_in.low, (i32x4)lanes_in.high, 1, 3, 5, 7));
    }
};

THIS_FORM __attribute__((flatten)) std::size_t count_128(std::uint32_t* numbers, std::size_t count)
{
    return first_check_lanes::count<form_128>(numbers, count);
}

THIS_FORM __attribute__((flatten)) void kept_128(const std::uint32_t* numbers, std::size_t count, bool* kept)
{
    first_check_lanes::kept<form_128>(numbers, count, kept);
}

}  // namespace

std::size_t count_large_perfect_128(std::uint32_t* numbers, std::size_t count)
{
    return count_128(numbers, count);
}

void first_check_kept_128(const std::uint32_t* numbers, std::size_t count, bool* kept)
{
    kept_128(numbers, count, kept);
}

#endif
