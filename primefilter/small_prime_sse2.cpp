// Primality of small numbers with SSE2, which every x86-64 processor has:
// the candidates 2 to 31 in two vectors of 16-bit lanes, with no branch per
// candidate.
#include "small_prime.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME

#include <emmintrin.h>

namespace {

constexpr std::uint16_t candidates[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 31, 31, 31, 31, 31};

struct candidate_lanes {
    alignas(16) std::uint16_t d[16];
    alignas(16) std::uint16_t inverse[16];  // ceil(2^16 / d)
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

__m128i lane_vector(const std::uint16_t* values)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(values));
}

}  // namespace

// Exactness, for n < 37 * 37 and a candidate d <= 31: with M = ceil(2^16 / d)
// = (2^16 + e) / d, 0 <= e < d, the high half of n * M is floor(n / d +
// n * e / (d * 2^16)); as n * e < n * d < 2^16, the added term is below 1 / d
// and cannot carry the quotient past the next integer, so it is floor(n / d)
// exactly. Then d divides n exactly when quotient times d gives n back, and
// a quotient above 1 means a divisor other than n itself.
bool is_small_prime_sse2(std::uint32_t n)
{
    const __m128i number = _mm_set1_epi16(static_cast<short>(n));
    const __m128i one = _mm_set1_epi16(1);
    __m128i proper = _mm_setzero_si128();
    for (int first = 0; first < 16; first += 8) {
        const __m128i d = lane_vector(lanes.d + first);
        const __m128i q = _mm_mulhi_epu16(number, lane_vector(lanes.inverse + first));
        const __m128i divides = _mm_cmpeq_epi16(_mm_mullo_epi16(q, d), number);
        proper = _mm_or_si128(proper, _mm_and_si128(divides, _mm_cmpgt_epi16(q, one)));
    }
    return _mm_movemask_epi8(proper) == 0;
}

#endif
