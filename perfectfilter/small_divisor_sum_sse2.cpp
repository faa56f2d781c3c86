// The sum of the divisors below a small n with AVX2: the 32 candidates 2 to
// 33 in two vectors of 16-bit lanes, with no branch per candidate.
#include "small_divisor_sum.h"

#ifdef NUMBERFILTERS_HAVE_AVX2_SMALL_SUM

#include <immintrin.h>

namespace {

struct candidate_lanes {
    alignas(32) std::uint16_t d[32];
    alignas(32) std::uint16_t inverse[32];  // ceil(2^16 / d)
};

constexpr candidate_lanes make_lanes()
{
    candidate_lanes lanes{};
    for (std::uint32_t i = 0; i < 32; ++i) {
        const std::uint32_t d = 2 + i;
        lanes.d[i] = static_cast<std::uint16_t>(d);
        lanes.inverse[i] = static_cast<std::uint16_t>((65536 + d - 1) / d);
    }
    return lanes;
}

constexpr candidate_lanes lanes = make_lanes();

}  // namespace

// Exactness, for n < 1024 and a candidate d <= 33: with M = ceil(2^16 / d) =
// (2^16 + e) / d, 0 <= e < d, the high half of n * M is floor(n / d +
// n * e / (d * 2^16)); as n * e < n * d < 2^16, the added term is below 1 / d
// and cannot carry the quotient past the next integer, so it is floor(n / d)
// exactly. Then d divides n exactly when quotient times d gives n back. All
// the sums stay below 3n < 2^16.
__attribute__((target("avx2,fma"))) std::uint32_t small_divisor_sum_avx2(std::uint32_t n)
{
    const __m256i number = _mm256_set1_epi16(static_cast<short>(n));
    __m256i sum = _mm256_setzero_si256();
    for (int group = 0; group < 2; ++group) {
        const __m256i d = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.d + 16 * group));
        const __m256i inverse = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.inverse + 16 * group));
        const __m256i q = _mm256_mulhi_epu16(number, inverse);
        const __m256i divides = _mm256_cmpeq_epi16(_mm256_mullo_epi16(q, d), number);
        // A pair d < n / d adds both; d = n / d adds d once; d > n / d was
        // already counted as the larger half of a pair.
        const __m256i below = _mm256_and_si256(divides, _mm256_cmpgt_epi16(q, d));
        const __m256i equal = _mm256_and_si256(divides, _mm256_cmpeq_epi16(q, d));
        sum = _mm256_add_epi16(sum, _mm256_and_si256(below, _mm256_add_epi16(d, q)));
        sum = _mm256_add_epi16(sum, _mm256_and_si256(equal, d));
    }
    __m256i wide = _mm256_madd_epi16(sum, _mm256_set1_epi16(1));  // eight 32-bit sums
    __m128i half = _mm_add_epi32(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
    half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4e));
    half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0xb1));
    return 1 + static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
}

#endif
