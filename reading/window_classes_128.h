// The classes of a 32-byte window in 128-bit vectors, written once for
// SSE2 (x86-64) and Advanced SIMD (aarch64): two 16-byte halves, one
// comparison a class, and the bytes' results gathered into bit masks. With
// them, the values of the short numbers that end at each byte, for every
// byte at once.
#pragma once

#include <cstdint>

#include "lanes_128.h"

namespace window_detail {

using lanes_128::u16x8;
using lanes_128::u8x16;

// '0' to '9' as all ones, every other byte as 0: the bytes below '0' wrap
// to 246 and up, so one unsigned comparison bounds both ends.
inline u8x16 digit_bytes(u8x16 bytes)
{
    return lanes_128::bytes_of(bytes - lanes_128::splat('0') < 10);
}

// The bytes `n` places after each byte of `v`, with `later` the 16 bytes
// that follow it: each half shifted against zeros, then the two together,
// which GCC makes into two whole-register shifts and an OR on SSE2 (a
// two-vector shuffle it makes through memory there).
template <int n>
inline u8x16 bytes_after(u8x16 v, u8x16 later)
{
    static_assert(n > 0 && n < 16);
    const u8x16 zero{};
    return __builtin_shufflevector(v, zero, n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9,
                                   n + 10, n + 11, n + 12, n + 13, n + 14, n + 15) |
           __builtin_shufflevector(zero, later, n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9,
                                   n + 10, n + 11, n + 12, n + 13, n + 14, n + 15);
}

// The bytes `n` places before each byte of `v`, with `earlier` the 16 bytes
// that come before it.
template <int n>
inline u8x16 bytes_before(u8x16 v, u8x16 earlier)
{
    return bytes_after<16 - n>(earlier, v);
}

// The bytes at 0 to 7 of `v`, or at 8 to 15, each in a 16-bit lane: the
// bytes interleaved with zeros (one unpack or zip instruction), which on a
// little-endian processor are the bytes' values in 16 bits.
inline u16x8 widen_low(u8x16 v)
{
    return reinterpret_cast<u16x8>(
        __builtin_shufflevector(v, u8x16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

inline u16x8 widen_high(u8x16 v)
{
    return reinterpret_cast<u16x8>(
        __builtin_shufflevector(v, u8x16{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}

}  // namespace window_detail

[[gnu::always_inline]] inline window_classes classify_window_128(const char* p)
{
    using namespace window_detail;
    const u8x16 low = lanes_128::load(p);
    const u8x16 high = lanes_128::load(p + 16);
    const u8x16 line_feeds_low = lanes_128::bytes_of(low == '\n');
    const u8x16 line_feeds_high = lanes_128::bytes_of(high == '\n');
    // Whether the next byte is a line feed, across the halves; after the
    // window there is none.
    const u8x16 line_feed_next_low = bytes_after<1>(line_feeds_low, line_feeds_high);
    const u8x16 line_feed_next_high = bytes_after<1>(line_feeds_high, u8x16{});
    auto taken = [](u8x16 bytes, u8x16 digits, u8x16 line_feeds, u8x16 line_feed_next) {
        // Grouped so, clang makes no extra copies of registers for it.
        const u8x16 crs = lanes_128::bytes_of(bytes == '\r') & line_feed_next;
        return (digits | lanes_128::bytes_of(bytes == ' ')) | (line_feeds | crs);
    };
    const u8x16 digits_low = digit_bytes(low);
    const u8x16 digits_high = digit_bytes(high);
    return {
        lanes_128::byte_mask(digits_low, digits_high),
        lanes_128::byte_mask(taken(low, digits_low, line_feeds_low, line_feed_next_low),
                             taken(high, digits_high, line_feeds_high, line_feed_next_high)),
    };
}

// For every byte i of the window at p: the value of the last four (or
// fewer) digits of the run of digits that ends at i, right for each i whose
// run began at most four bytes before (anything for the other bytes). The
// window starts where no number is under way.
//
// With d the digits' values (0 for other bytes): the last two digits at i
// are t[i] = 10 * d[i-1] + d[i] (a byte: at most 99; d[i-1] is 0 when i
// begins its run), and the last four are t[i] + 100 * u[i], where u[i] is
// t[i-2] when bytes i-1 and i-2 are digits, and 0 otherwise (so that no
// digit of an earlier run comes in). With t kept at digits only, u[i] is
// t[i-2] where byte i-1 is a digit.
[[gnu::always_inline]] inline void window_values_128(const char* p, std::uint16_t values[32])
{
    using namespace window_detail;
    const u8x16 low = lanes_128::load(p);
    const u8x16 high = lanes_128::load(p + 16);
    const u8x16 digits_low = digit_bytes(low);
    const u8x16 digits_high = digit_bytes(high);
    const u8x16 d_low = (low - '0') & digits_low;
    const u8x16 d_high = (high - '0') & digits_high;
    // Ten times a byte in additions: byte lanes have no multiplication on
    // SSE2.
    auto ten_times_plus = [](u8x16 tens, u8x16 d) {
        const u8x16 twice = tens + tens;
        const u8x16 eight = (twice + twice) + (twice + twice);
        return eight + twice + d;
    };
    // t, kept only at digits, so that t[i-2] counts only when byte i-2 is
    // one; before the window there is nothing.
    const u8x16 t_low = ten_times_plus(bytes_before<1>(d_low, u8x16{}), d_low) & digits_low;
    const u8x16 t_high = ten_times_plus(bytes_before<1>(d_high, d_low), d_high) & digits_high;
    const u8x16 u_low = bytes_before<2>(t_low, u8x16{}) & bytes_before<1>(digits_low, u8x16{});
    const u8x16 u_high = bytes_before<2>(t_high, t_low) & bytes_before<1>(digits_high, digits_low);
    // Into 16-bit lanes, four vectors of eight. The multiplier is kept from
    // being folded into shifts and adds: one multiplication is fewer steps.
    const u16x8 hundred = lanes_128::opaque(u16x8{} + 100);
    lanes_128::store(values, widen_low(t_low) + widen_low(u_low) * hundred);
    lanes_128::store(values + 8, widen_high(t_low) + widen_high(u_low) * hundred);
    lanes_128::store(values + 16, widen_low(t_high) + widen_low(u_high) * hundred);
    lanes_128::store(values + 24, widen_high(t_high) + widen_high(u_high) * hundred);
}
