// A 32-byte window's classes and values in one AVX2 vector, read the way the
// 128-bit form reads them in two halves (window_classes_128.h), and the
// value of one number's digits by multiply-adds. Shared by the AVX2 window
// reader and the AVX-512 one, which packs these values instead of taking
// them one at a time; each includes it after defining THIS_FORM, its target
// (READER_AVX2_TARGET or one with every feature of it), so that every step
// is compiled into that file's reader for its instructions.
#pragma once

#include <cstdint>

#include "byte_classes_avx2.h"
#include "window_classes.h"

#ifndef THIS_FORM
#error "define THIS_FORM, the including form's target attribute, before including window_classes_avx2.h"
#endif

namespace {

// Each byte's neighbour `n` places before it, across the two 128-bit lanes;
// zero before the window.
template <int n>
THIS_FORM inline __m256i bytes_before(__m256i v)
{
    const __m256i low_lane_up = _mm256_permute2x128_si256(v, v, 0x08);  // zero, then the low lane
    return _mm256_alignr_epi8(v, low_lane_up, 16 - n);
}

THIS_FORM inline window_classes classify(const char* p)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    auto mask = [](__m256i flags) THIS_FORM { return static_cast<std::uint32_t>(_mm256_movemask_epi8(flags)); };
    const std::uint32_t digits = mask(digit_bytes(bytes));
    const std::uint32_t line_feeds = mask(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
    // After the window there is neither a line feed nor a digit.
    return {digits, taken_bytes(digits, mask(white_space_bytes(bytes)),
                                mask(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'))), line_feeds >> 1,
                                mask(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('+'))), digits >> 1)};
}

// The values of window_values_128, by the same steps on the whole window:
// bytes 0 to 15 in `low`, 16 to 31 in `high`, in 16-bit lanes.
THIS_FORM inline void value_halves(const char* p, __m256i& low, __m256i& high)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i digits = digit_bytes(bytes);
    const __m256i d = _mm256_and_si256(_mm256_sub_epi8(bytes, _mm256_set1_epi8('0')), digits);
    const __m256i before = bytes_before<1>(d);
    const __m256i twice = _mm256_add_epi8(before, before);
    const __m256i eight = _mm256_add_epi8(_mm256_add_epi8(twice, twice), _mm256_add_epi8(twice, twice));
    const __m256i t = _mm256_and_si256(_mm256_add_epi8(_mm256_add_epi8(eight, twice), d), digits);
    const __m256i u = _mm256_and_si256(bytes_before<2>(t), bytes_before<1>(digits));
    __m256i hundred = _mm256_set1_epi16(100);
    __asm__("" : "+x"(hundred));  // one multiplication, not shifts and adds
    auto half = [&](__m128i t_half, __m128i u_half) THIS_FORM {
        return _mm256_add_epi16(_mm256_cvtepu8_epi16(t_half), _mm256_mullo_epi16(_mm256_cvtepu8_epi16(u_half), hundred));
    };
    low = half(_mm256_castsi256_si128(t), _mm256_castsi256_si128(u));
    high = half(_mm256_extracti128_si256(t, 1), _mm256_extracti128_si256(u, 1));
}

THIS_FORM inline void values(const char* p, std::uint16_t out[window_size])
{
    __m256i low;
    __m256i high;
    value_halves(p, low, high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), high);
}

// The value of the `length` digits (1 to 10) at `first`, 16 bytes readable
// there: the digits moved to the end of a vector with zeros before them,
// then combined by position with multiply-adds, pairs, fours and eights.
// Every sum is exact: pairs are at most 99, fours 9999 (which the 16-bit
// pack keeps), eights 99999999, below 2^31.
THIS_FORM inline std::uint64_t value(const char* first, unsigned length)
{
    const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), _mm_set1_epi8('0'));
    // Byte i takes byte i - (16 - length): the indexes below 0 have their
    // high bit set, which makes the byte 0.
    const __m128i from = _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                      _mm_set1_epi8(static_cast<char>(static_cast<int>(length) - 16)));
    const __m128i digits = _mm_shuffle_epi8(d, from);
    const __m128i pairs = _mm_maddubs_epi16(digits, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    const __m128i packed = _mm_packus_epi32(fours, fours);
    const __m128i eights = _mm_madd_epi16(packed, _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
    const auto low = static_cast<std::uint32_t>(_mm_extract_epi32(eights, 1));
    return std::uint64_t{high} * 100000000u + low;
}

}  // namespace
