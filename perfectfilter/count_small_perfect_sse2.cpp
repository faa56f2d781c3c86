// How many small numbers perfectfilter reports, with SSE2: eight numbers in
// the 16-bit lanes of a vector, two vectors at a time, each written as
// n = 2^a * m with m odd, and the divisors of m found by the fifteen odd
// candidates 3 to 31, one candidate at a time.
#include "count_small_perfect.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM

#include "divisor_lanes.h"
#include "lane_count.h"

namespace {

constexpr std::uint16_t odd_candidates[16] = {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 31};
constexpr std::size_t distinct_candidates = 15;  // the last repeats 31
constexpr divisor_lanes lanes = make_divisor_lanes(odd_candidates);

// m >> bits in the lanes where the low `bits` bits of m are all 0.
__m128i shift_out_zeros(__m128i m, int bits)
{
    const __m128i low_bits = _mm_set1_epi16(static_cast<short>((1 << bits) - 1));
    const __m128i whole = _mm_cmpeq_epi16(_mm_and_si128(m, low_bits), _mm_setzero_si128());
    const __m128i shifted = _mm_srl_epi16(m, _mm_cvtsi32_si128(bits));
    return _mm_or_si128(_mm_and_si128(whole, shifted), _mm_andnot_si128(whole, m));
}

// All-ones in the lanes whose number n is reported: n == 1, or n >= 2 with
// divisor sum 2n.
//
// The odd part m of n < 1024 is n shifted right by at most 9 bits, which
// shifts of 8, 4, 2 and 1 make in turn; 2^a is the lowest set bit of n.
// The divisor sum is multiplicative, so that of n is (2^(a+1) - 1) times that
// of m. The divisors of m are odd: 1 and m; those from 3 to 31 other than m,
// which are candidates; and those e of 33 or more and below m, whose partner
// m / e is at least 3 and at most 1023 / 33 < 32, so a candidate, with the
// quotient e above 31. So the sum is 1, the candidates d that divide m, the
// quotients above 31 of those, and m when m is above 31 (m <= 31 is a
// candidate itself). For m = 1 no candidate divides, and the sum is 1.
//
// The quotients are exact as m * d <= 1023 * 31 < 2^16. Every divisor sum
// stays below 2^15: the divisors d of n pair with the distinct n / d in
// [1, n], so the sum is at most n * (1 + 1/2 + ... + 1/n) < n * (1 + ln n)
// < 1024 * 8. So the signed comparisons hold, and the product with
// 2^(a+1) - 1 does not wrap. In the lanes of 0 the sum is meaningless, and
// n >= 2 leaves them out.
//
// Inlined into both vectors of a block, so that their instructions
// interleave: about a tenth faster than a call for each.
[[gnu::always_inline]] inline __m128i reported_lanes(__m128i n)
{
    const __m128i one = _mm_set1_epi16(1);
    const __m128i largest_candidate = _mm_set1_epi16(31);
    const __m128i power_of_two = _mm_and_si128(n, _mm_sub_epi16(_mm_setzero_si128(), n));
    const __m128i power_sum = _mm_sub_epi16(_mm_add_epi16(power_of_two, power_of_two), one);
    const __m128i m = shift_out_zeros(shift_out_zeros(shift_out_zeros(shift_out_zeros(n, 8), 4), 2), 1);

    __m128i found = _mm_setzero_si128();
#pragma GCC unroll 16
    for (std::size_t i = 0; i < distinct_candidates; ++i) {
        const __m128i d = broadcast_divisor(lanes, i);
        const __m128i q = broadcast_quotients(m, lanes, i);
        const __m128i divides = _mm_cmpeq_epi16(_mm_mullo_epi16(q, d), m);
        const __m128i partner = _mm_and_si128(_mm_cmpgt_epi16(q, largest_candidate), q);
        found = _mm_add_epi16(found, _mm_and_si128(divides, _mm_add_epi16(d, partner)));
    }
    const __m128i large_m = _mm_and_si128(_mm_cmpgt_epi16(m, largest_candidate), m);
    const __m128i sum_of_m = _mm_add_epi16(_mm_add_epi16(found, one), large_m);
    const __m128i sum = _mm_mullo_epi16(sum_of_m, power_sum);
    const __m128i perfect = _mm_and_si128(_mm_cmpeq_epi16(sum, _mm_add_epi16(n, n)), _mm_cmpgt_epi16(n, one));
    return _mm_or_si128(perfect, _mm_cmpeq_epi16(n, one));
}

}  // namespace

std::size_t count_small_perfect_sse2(const std::uint16_t* numbers, std::size_t count)
{
    return count_marked<reported_lanes>(numbers, count);
}

#endif
