// Primality of small numbers with AVX2: the candidates 2 to 31 in one
// vector of 16-bit lanes, with no branch per candidate.
#include "small_prime.h"

#ifdef NUMBERFILTERS_HAVE_AVX2_SMALL_PRIME

#include <immintrin.h>

namespace {

constexpr std::uint16_t candidates[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 31, 31, 31, 31, 31};

struct candidate_lanes {
    alignas(32) std::uint16_t d[16];
    alignas(32) std::uint16_t inverse[16];  // ceil(2^16 / d)
};

constexpr candidate_lanes make_lanes()
{
    candidate_lanes lanes{};
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t d = candidates[i];
        lanes.d[i] = static_cast<std::uint16_t>(d);
        lanes.inverse[i] = static_cast<std::uint16_t>((65536 + d - 1) / d);
    }
    return lanes;
}

constexpr candidate_lanes lanes = make_lanes();

}  // namespace

// Exactness, for n < 37 * 37 and a candidate d <= 31: with M = ceil(2^16 / d)
// = (2^16 + e) / d, 0 <= e < d, the high half of n * M is floor(n / d +
// n * e / (d * 2^16)); as n * e < n * d < 2^16, the added term is below 1 / d
// and cannot carry the quotient past the next integer, so it is floor(n / d)
// exactly. Then d divides n exactly when quotient times d gives n back, and
// a quotient above 1 means a divisor other than n itself.
__attribute__((target("avx2,fma"))) bool is_small_prime_avx2(std::uint32_t n)
{
    const __m256i number = _mm256_set1_epi16(static_cast<short>(n));
    const __m256i d = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.d));
    const __m256i inverse = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.inverse));
    const __m256i q = _mm256_mulhi_epu16(number, inverse);
    const __m256i divides = _mm256_cmpeq_epi16(_mm256_mullo_epi16(q, d), number);
    const __m256i proper = _mm256_and_si256(divides, _mm256_cmpgt_epi16(q, _mm256_set1_epi16(1)));
    return _mm256_testz_si256(proper, proper);
}

#endif
