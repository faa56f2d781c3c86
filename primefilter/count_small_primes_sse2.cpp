// How many small numbers are prime, with SSE2: eight numbers in the 16-bit
// lanes of a vector, two vectors at a time, tried against one candidate of
// 2 to 31 at a time.
#include "count_small_primes.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME

#include "divisor_lanes.h"
#include "lane_count.h"

namespace {

constexpr std::uint16_t candidates[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 31, 31, 31, 31, 31};
constexpr std::size_t distinct_candidates = 11;  // the rest repeat 31
constexpr divisor_lanes lanes = make_divisor_lanes(candidates);

// All-ones in the lanes whose number is prime. Below 37 * 37 a number n >= 2
// is composite exactly when a candidate p divides it with quotient
// q = floor(n / p) >= 2, that is, p * q = n. With q raised to at least 2 this
// is one comparison: for q < 2, n < 2p, and 2p is no match.
// The quotients are exact as n * p < 37 * 37 * 31 < 2^16. Every number and
// quotient is below 2^15, so the signed comparisons and maxima hold.
__m128i prime_lanes(__m128i n)
{
    const __m128i two = _mm_set1_epi16(2);
    __m128i composite = _mm_setzero_si128();
#pragma GCC unroll 16
    for (std::size_t i = 0; i < distinct_candidates; ++i) {
        const __m128i q = _mm_max_epi16(broadcast_quotients(n, lanes, i), two);
        composite = _mm_or_si128(composite, _mm_cmpeq_epi16(_mm_mullo_epi16(q, broadcast_divisor(lanes, i)), n));
    }
    return _mm_andnot_si128(composite, _mm_cmpgt_epi16(n, _mm_set1_epi16(1)));
}

}  // namespace

std::size_t count_small_primes_sse2(const std::uint16_t* numbers, std::size_t count)
{
    return count_marked<prime_lanes>(numbers, count);
}

#endif
