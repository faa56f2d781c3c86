// Counting a batch of small numbers sixteen at a time with SSE2: a test
// marks the 16-bit lanes of its numbers, eight to a vector, and the marks of
// two vectors are added up together. The counts of both tests are built on
// this.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)

#include <emmintrin.h>

// A lane test: all-ones in the lanes of the numbers to count, zero in the
// others; zero for the number 0, which pads the tail.
using lane_test = __m128i (*)(__m128i numbers);

// The marked numbers among the sixteen at `at`, as two 64-bit lanes to add
// up: the marks narrowed to bytes, 1 for each number counted, and summed by
// the sum of absolute differences from 0.
template <lane_test marks>
inline __m128i count_sixteen(const std::uint16_t* at)
{
    const __m128i low = marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    const __m128i high = marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8)));
    const __m128i ones = _mm_and_si128(_mm_packs_epi16(low, high), _mm_set1_epi8(1));
    return _mm_sad_epu8(ones, _mm_setzero_si128());
}

// How many of numbers[0, count) `marks` marks. The tail of fewer than
// sixteen numbers is copied to the stack and padded with 0, so nothing past
// the end is read.
template <lane_test marks>
inline std::size_t count_marked(const std::uint16_t* numbers, std::size_t count)
{
    __m128i total = _mm_setzero_si128();
    std::size_t i = 0;
    for (; count - i >= 16; i += 16)
        total = _mm_add_epi64(total, count_sixteen<marks>(numbers + i));
    if (i < count) {
        alignas(16) std::uint16_t tail[16] = {};
        for (std::size_t j = 0; i + j < count; ++j)
            tail[j] = numbers[i + j];
        total = _mm_add_epi64(total, count_sixteen<marks>(tail));
    }
    total = _mm_add_epi64(total, _mm_unpackhi_epi64(total, total));
    std::uint64_t sum = 0;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&sum), total);
    return static_cast<std::size_t>(sum);
}

#endif
