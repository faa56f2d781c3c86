// Counting a batch of small numbers 32 at a time in the 16-bit lanes of an
// AVX-512 vector: a test marks its numbers as the bits of a mask, and the
// count is the masks' popcounts. The AVX-512 small counts of both tests are
// built on this (lane_count.h is the same for the generic vectors); each
// includes it after defining THIS_FORM, its target, so that the loop is
// compiled into that file for its instructions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "intrinsics_avx512.h"

#ifndef THIS_FORM
#error "define THIS_FORM, the including form's target attribute, before including lane_count_avx512.h"
#endif

// How many of numbers[0, count) `marks` marks: marks(n) gives the mask of
// the lanes of n (32 numbers in 16-bit lanes) that are counted, and counts
// no lane holding 0, which pads the last vector: its lanes past the end are
// neither read nor counted.
template <typename Marks>
[[gnu::always_inline]] THIS_FORM inline std::size_t count_marked(const std::uint16_t* numbers, std::size_t count,
                                                                 const Marks& marks)
{
    std::size_t counted = 0;
    std::size_t i = 0;
    for (; count - i >= 32; i += 32)
        counted +=
            static_cast<std::size_t>(std::popcount(static_cast<std::uint32_t>(marks(_mm512_loadu_si512(numbers + i)))));
    if (i < count) {
        const auto in_use = static_cast<__mmask32>((std::uint32_t{1} << (count - i)) - 1);
        counted += static_cast<std::size_t>(
            std::popcount(static_cast<std::uint32_t>(marks(_mm512_maskz_loadu_epi16(in_use, numbers + i)))));
    }
    return counted;
}
