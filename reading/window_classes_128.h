// The classes of a 32-byte window in 128-bit vectors, written once for
// SSE2 (x86-64) and Advanced SIMD (aarch64): two 16-byte halves, one
// comparison a class, and the bytes' results gathered into bit masks. With
// them, the values of the short numbers that end at each byte, for every
// byte at once, made 16 bytes at a time from the 16 before, as the reader at
// a fixed stride (stride_reader_128.cpp) makes them too.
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

// How a shift across two vectors is made: by halves, each vector shifted
// against zeros and the two together, which GCC makes into two
// whole-register shifts and an OR on SSE2 (a two-vector shuffle it makes
// through memory there); or in one two-vector shuffle, for code compiled
// where that is one instruction (SSSE3's palignr, Advanced SIMD's ext).
enum class across { by_halves, in_one };

// The bytes `n` places after each byte of `v`, with `later` the 16 bytes
// that follow it.
template <int n, across how = across::by_halves>
inline u8x16 bytes_after(u8x16 v, u8x16 later)
{
    static_assert(n > 0 && n < 16);
    if constexpr (how == across::in_one) {
        return __builtin_shufflevector(v, later, n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9,
                                       n + 10, n + 11, n + 12, n + 13, n + 14, n + 15);
    } else {
        const u8x16 zero{};
        return __builtin_shufflevector(v, zero, n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9,
                                       n + 10, n + 11, n + 12, n + 13, n + 14, n + 15) |
               __builtin_shufflevector(zero, later, n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9,
                                       n + 10, n + 11, n + 12, n + 13, n + 14, n + 15);
    }
}

// The bytes `n` places before each byte of `v`, with `earlier` the 16 bytes
// that come before it.
template <int n, across how = across::by_halves>
inline u8x16 bytes_before(u8x16 v, u8x16 earlier)
{
    return bytes_after<16 - n, how>(earlier, v);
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

// White space (taken_bytes.h), as all ones: the range moved to the bottom
// of the signed bytes, so that one signed comparison bounds both its ends.
inline u8x16 white_space_bytes(u8x16 bytes)
{
    using signed_bytes = decltype(std::declval<u8x16>() == std::declval<u8x16>());
    const auto moved = reinterpret_cast<signed_bytes>(bytes - lanes_128::splat(white_space_range_first + 128));
    return lanes_128::bytes_of(bytes == ' ') |
           lanes_128::bytes_of(moved < static_cast<signed char>(-128 + white_space_range_count));
}

// The bytes the block run takes (taken_bytes.h), as all ones, with
// `line_feed_next` and `digit_next` telling where a line feed or a digit
// comes next.
inline u8x16 taken_byte_vector(u8x16 bytes, u8x16 digits, u8x16 line_feed_next, u8x16 digit_next)
{
    return taken_bytes(digits, white_space_bytes(bytes), lanes_128::bytes_of(bytes == '\r'), line_feed_next,
                       lanes_128::bytes_of(bytes == '+'), digit_next);
}

// The same without the '+': where it takes every byte of a stretch, a '+'
// changes nothing, and the judgement with it need not be made.
inline u8x16 taken_but_plus(u8x16 bytes, u8x16 digits, u8x16 line_feed_next)
{
    return taken_bytes(digits, white_space_bytes(bytes), lanes_128::bytes_of(bytes == '\r'), line_feed_next, u8x16{},
                       u8x16{});
}

}  // namespace window_detail

[[gnu::always_inline]] inline window_classes classify_window_128(const char* p)
{
    using namespace window_detail;
    const u8x16 low = lanes_128::load(p);
    const u8x16 high = lanes_128::load(p + 16);
    const u8x16 line_feeds_low = lanes_128::bytes_of(low == '\n');
    const u8x16 line_feeds_high = lanes_128::bytes_of(high == '\n');
    const u8x16 digits_low = digit_bytes(low);
    const u8x16 digits_high = digit_bytes(high);
    // Whether the next byte is a line feed or a digit, across the halves;
    // after the window there is neither. The '+' only where the bytes
    // taken without it leave one.
    const u8x16 line_feed_next_low = bytes_after<1>(line_feeds_low, line_feeds_high);
    const u8x16 line_feed_next_high = bytes_after<1>(line_feeds_high, u8x16{});
    const u8x16 digit_next_low = bytes_after<1>(digits_low, digits_high);
    const u8x16 digit_next_high = bytes_after<1>(digits_high, u8x16{});
    const std::uint32_t digits = lanes_128::byte_mask(digits_low, digits_high);
    const std::uint32_t taken = lanes_128::byte_mask(taken_but_plus(low, digits_low, line_feed_next_low),
                                                     taken_but_plus(high, digits_high, line_feed_next_high));
    if (taken == ~std::uint32_t{0})
        return {digits, taken};
    return {digits, lanes_128::byte_mask(taken_byte_vector(low, digits_low, line_feed_next_low, digit_next_low),
                                         taken_byte_vector(high, digits_high, line_feed_next_high, digit_next_high))};
}

// The values of the short numbers, byte by byte. With d the digits' values
// (0 for other bytes): the last two digits at byte i are t[i] = 10 * d[i-1]
// + d[i] (a byte: at most 99; d[i-1] is 0 when i begins its run), and the
// last four are t[i] + 100 * u[i], where u[i] is t[i-2] when bytes i-1 and
// i-2 are digits, and 0 otherwise (so that no digit of an earlier run comes
// in). With t kept at digits only, u[i] is t[i-2] where byte i-1 is a digit.
// Made 16 bytes at a time, each part with the part before it (all zero where
// nothing is under way before the part).
namespace window_detail {

// What the values of 16 bytes are made from: which are digits, their values
// d, and t.
struct value_part {
    u8x16 digits;
    u8x16 d;
    u8x16 t;
};

// Ten times a byte, plus d, in additions: byte lanes have no multiplication
// on SSE2.
inline u8x16 ten_times_plus(u8x16 tens, u8x16 d)
{
    const u8x16 twice = tens + tens;
    const u8x16 eight = (twice + twice) + (twice + twice);
    return eight + twice + d;
}

// The part made of the 16 bytes `bytes`, with `earlier` the part before.
template <across how = across::by_halves>
inline value_part value_part_of(u8x16 bytes, const value_part& earlier)
{
    const u8x16 digits = digit_bytes(bytes);
    const u8x16 d = (bytes - '0') & digits;
    // t, kept only at digits, so that t[i-2] counts only when byte i-2 is one.
    return {digits, d, ten_times_plus(bytes_before<1, how>(d, earlier.d), d) & digits};
}

// u at the 16 bytes of `part`, with `earlier` the part before.
template <across how = across::by_halves>
inline u8x16 part_hundreds(const value_part& part, const value_part& earlier)
{
    return bytes_before<2, how>(part.t, earlier.t) & bytes_before<1, how>(part.digits, earlier.digits);
}

// The values at bytes 0 to 7 of `part` in `low` and 8 to 15 in `high`, in
// 16-bit lanes, with `earlier` the part before and `hundred` 100 in every
// lane.
template <across how = across::by_halves>
inline void part_values(const value_part& part, const value_part& earlier, u16x8 hundred, u16x8& low, u16x8& high)
{
    const u8x16 u = part_hundreds<how>(part, earlier);
    low = widen_low(part.t) + widen_low(u) * hundred;
    high = widen_high(part.t) + widen_high(u) * hundred;
}

// 100 in every lane, kept from being folded into shifts and adds: one
// multiplication is fewer steps.
inline u16x8 hundred_in_every_lane()
{
    return lanes_128::opaque(u16x8{} + 100);
}

}  // namespace window_detail

// For every byte i of the window at p: the value of the last four (or
// fewer) digits of the run of digits that ends at i, right for each i whose
// run began at most four bytes before (anything for the other bytes). The
// window starts where no number is under way.
[[gnu::always_inline]] inline void window_values_128(const char* p, std::uint16_t values[32])
{
    using namespace window_detail;
    const value_part before_window{};
    const value_part low = value_part_of(lanes_128::load(p), before_window);
    const value_part high = value_part_of(lanes_128::load(p + 16), low);
    const u16x8 hundred = hundred_in_every_lane();
    u16x8 first;
    u16x8 second;
    part_values(low, before_window, hundred, first, second);
    lanes_128::store(values, first);
    lanes_128::store(values + 8, second);
    part_values(high, low, hundred, first, second);
    lanes_128::store(values + 16, first);
    lanes_128::store(values + 24, second);
}
