// The sum of the divisors below a small n with SSE2, which every x86-64
// processor has: n = 2^a * m with m odd, and the divisors of m from the
// sixteen odd candidates 3 to 33 in two vectors of 16-bit lanes, with no
// branch per candidate.
#include "small_divisor_sum.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM

#include "divisor_lanes.h"

namespace {

constexpr std::uint16_t odd_candidates[16] = {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33};
constexpr divisor_lanes lanes = make_divisor_lanes(odd_candidates);

}  // namespace

// The divisor sum is multiplicative, so the sum of all divisors of n is
// (2^(a+1) - 1) times that of m. The divisors of m are odd: 1 and m, those
// from 3 to 33, which are candidates, and those above 33 (and below m),
// whose partners m / e lie below 1024 / 33 and so are candidates too. A
// candidate that is m itself (m <= 33) is taken off again.
//
// The quotients are exact as m * d <= 1023 * 33 < 2^16. All the sums stay
// below 3m < 2^15, so signed 16-bit comparisons hold too.
std::uint32_t small_divisor_sum_sse2(std::uint32_t n)
{
    const auto twos = static_cast<unsigned>(__builtin_ctz(n));
    const std::uint32_t m = n >> twos;
    const __m128i number = _mm_set1_epi16(static_cast<short>(m));
    const __m128i largest_candidate = _mm_set1_epi16(33);
    __m128i sum = _mm_setzero_si128();
    for (std::size_t first = 0; first < 16; first += 8) {
        const __m128i d = lane_divisors(lanes, first);
        const __m128i q = lane_quotients(number, lanes, first);
        const __m128i divides = _mm_cmpeq_epi16(_mm_mullo_epi16(q, d), number);
        const __m128i large = _mm_and_si128(divides, _mm_cmpgt_epi16(q, largest_candidate));
        sum = _mm_add_epi16(sum, _mm_and_si128(divides, d));
        sum = _mm_add_epi16(sum, _mm_and_si128(large, q));
    }
    sum = _mm_madd_epi16(sum, _mm_set1_epi16(1));  // four 32-bit sums
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
    const auto found = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
    // For m = 1 this takes 1 off 1 + m, the one divisor that 1 and m are.
    const std::uint32_t sum_of_m = 1 + m + found - (m <= 33 ? m : 0);
    return ((std::uint32_t{2} << twos) - 1) * sum_of_m - n;
}

#endif
