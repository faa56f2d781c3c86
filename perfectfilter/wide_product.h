// Comparing two products of 64-bit numbers exactly, on every processor: the
// bound of perfectfilter's early stop compares numbers of up to 68 bits,
// and GCC's 128-bit integers exist only on 64-bit targets.
#pragma once

#include <cstdint>

// A 128-bit number as its two 64-bit halves.
struct wide_number {
    std::uint64_t high;
    std::uint64_t low;
};

// a * b exactly, from the four products of their 32-bit halves: each is
// below 2^64, and the middle column's sum, the high half of the low product
// plus the low halves of the two cross products, is below 3 * 2^32, so no
// addition wraps.
constexpr wide_number wide_product(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t low_32 = 0xffffffffu;
    const std::uint64_t a_low = a & low_32, a_high = a >> 32;
    const std::uint64_t b_low = b & low_32, b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t high_high = a_high * b_high;
    const std::uint64_t middle = (low_low >> 32) + (low_high & low_32) + (high_low & low_32);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & low_32)};
}

// Whether a * b < c * d, exactly, from the products in halves: the high
// halves first, then the low.
constexpr bool product_below_in_halves(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    const wide_number left = wide_product(a, b);
    const wide_number right = wide_product(c, d);
    return left.high != right.high ? left.high < right.high : left.low < right.low;
}

// The same in the compiler's 128-bit integers where the target has them
// (64-bit targets, where a 64 x 64-bit product is one or two instructions,
// against four and the additions in halves), and in halves elsewhere.
constexpr bool product_below(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
#ifdef __SIZEOF_INT128__
    using wide = unsigned __int128;
    return wide{a} * b < wide{c} * d;
#else
    return product_below_in_halves(a, b, c, d);
#endif
}
