// The classes of a 32-byte window with SSE2, which every x86-64 processor
// has: two 16-byte vectors, one comparison a class, and the bytes' results
// gathered into bit masks. With them, the values of the short numbers that
// end at each byte, for every byte at once.
#pragma once

#include <emmintrin.h>

#include <cstdint>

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

inline window_classes classify_window_sse2(const char* p)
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
// With d the digits' values (0 for other bytes): two digits at i are
// t = 10 * d[i-1] + d[i] (a byte: at most 99; d[i-1] is 0 when i begins its
// run), and four are t[i] + 100 * t[i-2], where t[i-2] counts only when
// bytes i-1 and i-2 are digits (so that no digit of an earlier run comes in).
inline void window_values_sse2(const char* p, std::uint16_t values[32])
{
    using namespace window_detail;
    const __m128i low = load(p);
    const __m128i high = load(p + 16);
    const __m128i digits_low = digit_bytes(low);
    const __m128i digits_high = digit_bytes(high);
    const __m128i zero_char = _mm_set1_epi8('0');
    const __m128i d_low = _mm_and_si128(_mm_sub_epi8(low, zero_char), digits_low);
    const __m128i d_high = _mm_and_si128(_mm_sub_epi8(high, zero_char), digits_high);
    // Each byte's neighbour before it, across the halves; nothing before the window.
    auto ten_before_plus = [](__m128i before, __m128i d) {
        const __m128i two = _mm_add_epi8(before, before);
        const __m128i eight = _mm_add_epi8(_mm_add_epi8(two, two), _mm_add_epi8(two, two));
        return _mm_add_epi8(_mm_add_epi8(eight, two), d);
    };
    const __m128i twos_low = ten_before_plus(_mm_slli_si128(d_low, 1), d_low);
    const __m128i twos_high = ten_before_plus(_mm_or_si128(_mm_slli_si128(d_high, 1), _mm_srli_si128(d_low, 15)), d_high);
    // Bytes i-1 and i-2 both digits, as 0xff.
    const __m128i run_low = _mm_and_si128(_mm_slli_si128(digits_low, 1), _mm_slli_si128(digits_low, 2));
    const __m128i run_high = _mm_and_si128(_mm_or_si128(_mm_slli_si128(digits_high, 1), _mm_srli_si128(digits_low, 15)),
                                           _mm_or_si128(_mm_slli_si128(digits_high, 2), _mm_srli_si128(digits_low, 14)));
    // Into 16-bit lanes, four vectors of eight.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide[4] = {
        _mm_unpacklo_epi8(twos_low, zero), _mm_unpackhi_epi8(twos_low, zero),
        _mm_unpacklo_epi8(twos_high, zero), _mm_unpackhi_epi8(twos_high, zero),
    };
    const __m128i runs[4] = {
        _mm_unpacklo_epi8(run_low, run_low), _mm_unpackhi_epi8(run_low, run_low),
        _mm_unpacklo_epi8(run_high, run_high), _mm_unpackhi_epi8(run_high, run_high),
    };
    const __m128i hundred = _mm_set1_epi16(100);
    for (int quarter = 0; quarter < 4; ++quarter) {
        // t[i-2]: two lanes up, the first two from the vector before.
        __m128i two_up = _mm_slli_si128(wide[quarter], 4);
        if (quarter > 0)
            two_up = _mm_or_si128(two_up, _mm_srli_si128(wide[quarter - 1], 12));
        const __m128i value = _mm_add_epi16(wide[quarter], _mm_mullo_epi16(_mm_and_si128(two_up, runs[quarter]), hundred));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 8 * quarter), value);
    }
}
