// Splitting a batch by size with AVX2: eight numbers at a time, the small
// ones and the large ones each moved to the front of a vector by one lane
// permutation (vpermd) whose control a table gives for each mask of lanes,
// and stored whole, so that a batch is split with no branch on any one
// number (only one on whether eight in a row are all small).
#include "split_by_size.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

#include <bit>

#define THIS_FORM COMPILED_FOR(SPLIT_AVX2_TARGET)

namespace {

// For each mask of eight lanes, the lanes it has, lowest first, as byte
// indexes (the rest 0): the permutation that moves them to the front, its
// indexes widened to 32 bits as it is loaded. 2 KiB.
struct front_controls {
    std::uint8_t lanes[256][8];
};

constexpr front_controls make_front_controls()
{
    front_controls c{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned at = 0;
        for (unsigned lane = 0; lane < 8; ++lane)
            if (mask >> lane & 1)
                c.lanes[mask][at++] = static_cast<std::uint8_t>(lane);
    }
    return c;
}

constexpr front_controls front = make_front_controls();

THIS_FORM inline __m256i to_front(__m256i n, unsigned mask)
{
    const __m256i control = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(front.lanes[mask])));
    return _mm256_permutevar8x32_epi32(n, control);
}

}  // namespace

// Each store writes eight numbers whatever the count, where the next number
// gathered goes, which is never past its own place in the batch: so at most
// seven past the batch's size, from the last group of fewer than eight.
THIS_FORM split_sizes split_by_size_avx2(const std::int32_t* numbers, std::size_t size,
                                                                           std::uint32_t limit, bool odd_only,
                                                                           std::uint16_t* small, std::uint32_t* large)
{
    static_assert(split_slack >= split_slack_avx2 && split_slack_avx2 >= 7, "a store writes eight numbers");
    // n < limit (at most 2^16) unsigned is n + 2^31 < limit + 2^31 signed.
    const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i limits = _mm256_set1_epi32(static_cast<int>(limit ^ 0x80000000u));
    const __m256i keep = _mm256_set1_epi32(odd_only ? 1 : -1);
    const __m256i lane_numbers = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    split_sizes counts{0, 0};
    for (std::size_t i = 0; i < size; i += 8) {
        __m256i n;
        unsigned in_use = 0xff;
        if (size - i >= 8) {
            n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers + i));
        } else {
            // The last few: the lanes past the end neither read nor gathered.
            const __m256i here = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(size - i)), lane_numbers);
            n = _mm256_maskload_epi32(numbers + i, here);
            in_use = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(here)));
        }
        const __m256i is_small = _mm256_cmpgt_epi32(limits, _mm256_xor_si256(n, sign));
        const auto small_lanes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(is_small))) & in_use;
        if (small_lanes == 0xff) {
            // Eight small numbers in a row, the common case of short
            // numbers: stored whole, in order, with no permutation.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(small + counts.small),
                             _mm_packus_epi32(_mm256_castsi256_si128(n), _mm256_extracti128_si256(n, 1)));
            counts.small += 8;
            continue;
        }
        const __m256i dropped = _mm256_cmpeq_epi32(_mm256_and_si256(n, keep), _mm256_setzero_si256());
        const auto large_lanes =
            ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(is_small, dropped)))) &
            in_use;
        const __m256i small_front = to_front(n, small_lanes);
        // The small numbers are below 2^16, so packing them to 16 bits with
        // unsigned saturation keeps them whole.
        const __m128i small_16 =
            _mm_packus_epi32(_mm256_castsi256_si128(small_front), _mm256_extracti128_si256(small_front, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(small + counts.small), small_16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(large + counts.large), to_front(n, large_lanes));
        counts.small += static_cast<std::size_t>(std::popcount(small_lanes));
        counts.large += static_cast<std::size_t>(std::popcount(large_lanes));
    }
    return counts;
}

#endif
