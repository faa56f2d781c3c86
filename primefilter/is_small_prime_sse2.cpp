// Primality of small numbers with SSE2, which every x86-64 processor has:
// the candidates 2 to 31 in two vectors of 16-bit lanes, with no branch per
// candidate.
#include "is_small_prime.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME

#include "divisor_lanes.h"

namespace {

constexpr std::uint16_t candidates[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 31, 31, 31, 31, 31};
constexpr divisor_lanes lanes = make_divisor_lanes(candidates);

}  // namespace

// The quotients are exact as n * d < 37 * 37 * 31 < 2^16; a quotient above 1
// means a divisor other than n itself.
bool is_small_prime_sse2(std::uint32_t n)
{
    const __m128i number = _mm_set1_epi16(static_cast<short>(n));
    const __m128i one = _mm_set1_epi16(1);
    __m128i proper = _mm_setzero_si128();
    for (std::size_t first = 0; first < 16; first += 8) {
        const __m128i d = lane_divisors(lanes, first);
        const __m128i q = lane_quotients(number, lanes, first);
        const __m128i divides = _mm_cmpeq_epi16(_mm_mullo_epi16(q, d), number);
        proper = _mm_or_si128(proper, _mm_and_si128(divides, _mm_cmpgt_epi16(q, one)));
    }
    return _mm_movemask_epi8(proper) == 0;
}

#endif
