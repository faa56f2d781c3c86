// Splitting a batch by size with AVX-512: sixteen numbers at a time, with a
// branch on the two common cases, sixteen small numbers in a row (short
// numbers) and sixteen large ones all kept (long numbers), each stored
// whole with no packing. In the mixed case the sixteen are first narrowed
// to 16 bits, and the small ones packed to the front by a compress of
// 16-bit lanes (VBMI2) on half a vector, the large ones by a compress of
// 32-bit lanes: each array's share stored whole.
#include "split_by_size.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include "intrinsics_avx512.h"

#include <bit>

#define THIS_FORM COMPILED_FOR_AVX512(SPLIT_AVX512_TARGET)

// Each store writes sixteen numbers whatever the count, where the next
// number gathered goes, which is never past its own place in the batch: so
// at most fifteen past the batch's size, from the last group of fewer than
// sixteen.
THIS_FORM split_sizes split_by_size_avx512(const std::int32_t* numbers, std::size_t size, std::uint32_t limit,
                                              bool odd_only, std::uint16_t* small, std::uint32_t* large)
{
    static_assert(split_slack >= split_slack_avx512 && split_slack_avx512 >= 15, "a store writes sixteen numbers");
    const __m512i limits = _mm512_set1_epi32(static_cast<int>(limit));
    const __m512i keep = _mm512_set1_epi32(odd_only ? 1 : -1);
    split_sizes counts{0, 0};
    for (std::size_t i = 0; i < size; i += 16) {
        const std::size_t here = size - i < 16 ? size - i : 16;
        const auto in_use = static_cast<__mmask16>((1u << here) - 1);
        const __m512i n = _mm512_maskz_loadu_epi32(in_use, numbers + i);
        const __mmask16 is_small = _mm512_mask_cmplt_epu32_mask(in_use, n, limits);
        // The small numbers are below 2^16, so their low halves are them.
        const __m256i low_halves = _mm512_cvtepi32_epi16(n);
        if (is_small == 0xffff) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(small + counts.small), low_halves);
            counts.small += 16;
            continue;
        }
        const __mmask16 is_large = _mm512_mask_test_epi32_mask(static_cast<__mmask16>(in_use & ~is_small), n, keep);
        if (is_large == 0xffff) {
            _mm512_storeu_si512(large + counts.large, n);
            counts.large += 16;
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(small + counts.small),
                            _mm256_maskz_compress_epi16(is_small, low_halves));
        _mm512_storeu_si512(large + counts.large, _mm512_maskz_compress_epi32(is_large, n));
        counts.small += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(is_small)));
        counts.large += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(is_large)));
    }
    return counts;
}

#endif
