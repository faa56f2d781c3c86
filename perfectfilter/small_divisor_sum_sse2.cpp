// The sum of the divisors below a small n with SSE2, which every x86-64
// processor has: n = 2^a * m with m odd, and the divisors of m from the
// sixteen odd candidates 3 to 33 in two vectors of 16-bit lanes, with no
// branch per candidate.
#include "small_divisor_sum.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM

#include <emmintrin.h>

#include <cstddef>

namespace {

struct candidate_lanes {
    alignas(16) std::uint16_t d[16];
    alignas(16) std::uint16_t inverse[16];  // ceil(2^16 / d)
};

constexpr candidate_lanes make_lanes()
{
    candidate_lanes lanes{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t d = 3 + 2 * i;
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

// The divisor sum is multiplicative, so the sum of all divisors of n is
// (2^(a+1) - 1) times that of m. The divisors of m are odd: 1 and m, those
// from 3 to 33, which are candidates, and those above 33 (and below m),
// whose partners m / e lie below 1024 / 33 and so are candidates too. A
// candidate that is m itself (m <= 33) is taken off again.
//
// Exactness, for m < 1024 and a candidate d <= 33: with M = ceil(2^16 / d) =
// (2^16 + e) / d, 0 <= e < d, the high half of m * M is floor(m / d +
// m * e / (d * 2^16)); as m * e < m * d < 2^16, the added term is below 1 / d
// and cannot carry the quotient past the next integer, so it is floor(m / d)
// exactly. Then d divides m exactly when quotient times d gives m back. All
// the sums stay below 3m < 2^15, so signed 16-bit comparisons hold too.
std::uint32_t small_divisor_sum_sse2(std::uint32_t n)
{
    const auto twos = static_cast<unsigned>(__builtin_ctz(n));
    const std::uint32_t m = n >> twos;
    const __m128i number = _mm_set1_epi16(static_cast<short>(m));
    const __m128i largest_candidate = _mm_set1_epi16(33);
    __m128i sum = _mm_setzero_si128();
    for (std::size_t first = 0; first < 16; first += 8) {
        const __m128i d = lane_vector(lanes.d + first);
        const __m128i q = _mm_mulhi_epu16(number, lane_vector(lanes.inverse + first));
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
