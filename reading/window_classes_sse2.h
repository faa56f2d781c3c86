// The classes of a 32-byte window with SSE2, which every x86-64 processor
// has: two 16-byte vectors, one comparison a class, and the bytes' results
// gathered into bit masks. With them, the values of the short numbers that
// end at each byte, for every byte at once.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

namespace window_detail {

inline std::uint32_t byte_mask(__m128i low, __m128i high)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
}

// '0' to '9' as 0xff, every other byte as 0. Signed comparisons: the bytes
// from 0x80 up are negative and so below '0'.
inline __m128i digit_bytes(__m128i bytes)
{
    return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
}

inline __m128i load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace window_detail

[[gnu::always_inline]] inline window_classes classify_window_sse2(const char* p)
{
    using namespace window_detail;
    const __m128i low = load(p);
    const __m128i high = load(p + 16);
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i line_feeds_low = _mm_cmpeq_epi8(low, line_feed);
    const __m128i line_feeds_high = _mm_cmpeq_epi8(high, line_feed);
    // Whether the next byte is a line feed, across the halves.
    const __m128i line_feed_next_low = _mm_or_si128(_mm_srli_si128(line_feeds_low, 1), _mm_slli_si128(line_feeds_high, 15));
    const __m128i line_feed_next_high = _mm_srli_si128(line_feeds_high, 1);
    auto taken = [&](__m128i bytes, __m128i digits, __m128i line_feeds, __m128i line_feed_next) {
        const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, space), line_feeds);
        const __m128i crs = _mm_and_si128(_mm_cmpeq_epi8(bytes, carriage_return), line_feed_next);
        return _mm_or_si128(_mm_or_si128(digits, blanks), crs);
    };
    const __m128i digits_low = digit_bytes(low);
    const __m128i digits_high = digit_bytes(high);
    return {
        byte_mask(digits_low, digits_high),
        byte_mask(taken(low, digits_low, line_feeds_low, line_feed_next_low),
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
[[gnu::always_inline]] inline void window_values_sse2(const char* p, std::uint16_t values[32])
{
    using namespace window_detail;
    const __m128i low = load(p);
    const __m128i high = load(p + 16);
    const __m128i digits_low = digit_bytes(low);
    const __m128i digits_high = digit_bytes(high);
    const __m128i zero_char = _mm_set1_epi8('0');
    const __m128i d_low = _mm_and_si128(_mm_sub_epi8(low, zero_char), digits_low);
    const __m128i d_high = _mm_and_si128(_mm_sub_epi8(high, zero_char), digits_high);
    // The bytes `n` places before each byte of the high half, across the
    // halves; before the window there is nothing.
    auto before = [](__m128i high_half, __m128i low_half, auto n) {
        return _mm_or_si128(_mm_slli_si128(high_half, decltype(n)::value), _mm_srli_si128(low_half, 16 - decltype(n)::value));
    };
    using one = std::integral_constant<int, 1>;
    using two = std::integral_constant<int, 2>;
    auto ten_times_plus = [](__m128i tens, __m128i d) {
        const __m128i twice = _mm_add_epi8(tens, tens);
        const __m128i eight = _mm_add_epi8(_mm_add_epi8(twice, twice), _mm_add_epi8(twice, twice));
        return _mm_add_epi8(_mm_add_epi8(eight, twice), d);
    };
    // t, kept only at digits, so that t[i-2] counts only when byte i-2 is one.
    const __m128i t_low = _mm_and_si128(ten_times_plus(_mm_slli_si128(d_low, 1), d_low), digits_low);
    const __m128i t_high = _mm_and_si128(ten_times_plus(before(d_high, d_low, one{}), d_high), digits_high);
    const __m128i u_low = _mm_and_si128(_mm_slli_si128(t_low, 2), _mm_slli_si128(digits_low, 1));
    const __m128i u_high = _mm_and_si128(before(t_high, t_low, two{}), before(digits_high, digits_low, one{}));
    // Into 16-bit lanes, four vectors of eight. The multiplier is kept from
    // being folded into shifts and adds: one multiplication is fewer steps.
    __m128i hundred = _mm_set1_epi16(100);
    __asm__("" : "+x"(hundred));
    const __m128i zero = _mm_setzero_si128();
    auto store = [&](std::uint16_t* to, __m128i t, __m128i u) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi16(t, _mm_mullo_epi16(u, hundred)));
    };
    store(values, _mm_unpacklo_epi8(t_low, zero), _mm_unpacklo_epi8(u_low, zero));
    store(values + 8, _mm_unpackhi_epi8(t_low, zero), _mm_unpackhi_epi8(u_low, zero));
    store(values + 16, _mm_unpacklo_epi8(t_high, zero), _mm_unpacklo_epi8(u_high, zero));
    store(values + 24, _mm_unpackhi_epi8(t_high, zero), _mm_unpackhi_epi8(u_high, zero));
}
