// How many small numbers perfectfilter reports, with AVX-512: 32 numbers in
// the 16-bit lanes of a vector, by the candidates and the divisor sum of
// small_perfect_lanes.h (mark_reported says why it is exact), with what
// differs at this width: n's factors of 2 are counted at once, the popcount
// of the bits below n's lowest set bit (BITALG), and divided out by one
// shift of each lane by its own count, where the generic vectors take four
// shifts in turn; each candidate's comparisons give masks, and its divisor
// and quotient are added where they say (masked additions), not through
// lanes of all ones; and the count of a vector is the popcount of its mask.
#include "count_small_perfect.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include "intrinsics_avx512.h"
#include "small_perfect_lanes.h"

#define THIS_FORM COMPILED_FOR_AVX512(SMALL_COUNTS_AVX512_TARGET)

#include "lane_count_avx512.h"

namespace {

using small_perfect_lanes::candidate_numbers;

// The candidates' constants, each in every lane of a vector, with the other
// constants of the sum: made once as a count starts and hidden from the
// optimiser (hide_constants), which would otherwise build each again from
// an immediate in every turn of the loop; so the loop reads them.
struct candidates_512 {
    __m512i d[candidate_numbers::size];
    __m512i inverse[candidate_numbers::size];
    __m512i below[candidate_numbers::size];
    __m512i half;         // 2^15
    __m512i above_31;     // 31 - 2^15: q + 2^15 above it, as signed lanes, is q above 31
    __m512i low_15_bits;  // 2^15 - 1
    __m512i one;
    __m512i thirty_one;
};

// The mask of the lanes of n (each below 1024) that perfectfilter reports.
THIS_FORM inline __mmask32 reported_in(__m512i n, const candidates_512& c)
{
    const __m512i one = c.one;
    const __m512i power_of_two = _mm512_and_si512(n, _mm512_sub_epi16(_mm512_setzero_si512(), n));
    const __m512i power_sum = _mm512_sub_epi16(_mm512_add_epi16(power_of_two, power_of_two), one);
    const __m512i twos = _mm512_popcnt_epi16(_mm512_sub_epi16(power_of_two, one));
    const __m512i m = _mm512_srlv_epi16(n, twos);
    const __m512i m_half = _mm512_xor_si512(m, c.half);
    // The divisors and the quotients in sums of their own, each by
    // alternate candidates: a masked addition waits for the one before it
    // in its sum, and thirty in one row would be the longest wait of a
    // vector. The additions wrap modulo 2^16, so the four sums add up to
    // what one would hold.
    __m512i divisors[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    __m512i quotients[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    for (std::size_t i = 0; i < candidate_numbers::size; ++i) {
        const __m512i q_half = _mm512_mullo_epi16(m_half, c.inverse[i]);  // q + 2^15
        const __mmask32 divides = _mm512_cmplt_epi16_mask(q_half, c.below[i]);
        const __mmask32 partner = _mm512_mask_cmpgt_epi16_mask(divides, q_half, c.above_31);
        __m512i& d = divisors[i % 2];
        __m512i& q = quotients[i % 2];
        d = _mm512_mask_add_epi16(d, divides, d, c.d[i]);
        q = _mm512_mask_add_epi16(q, partner, q, q_half);
    }
    const __m512i found =
        _mm512_add_epi16(_mm512_add_epi16(divisors[0], divisors[1]), _mm512_add_epi16(quotients[0], quotients[1]));
    const __m512i large_m = _mm512_maskz_mov_epi16(_mm512_cmpgt_epi16_mask(m, c.thirty_one), m);
    const __m512i odd_sum = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_and_si512(found, c.low_15_bits), one), large_m);
    const __m512i sum = _mm512_mullo_epi16(odd_sum, power_sum);
    const __mmask32 perfect = _mm512_mask_cmpeq_epi16_mask(_mm512_cmpgt_epi16_mask(n, one), sum,
                                                           _mm512_add_epi16(n, n));
    return perfect | _mm512_cmpeq_epi16_mask(n, one);
}

THIS_FORM std::size_t count_avx512(const std::uint16_t* numbers, std::size_t count)
{
    constexpr candidate_numbers numbers_of = small_perfect_lanes::make_candidate_numbers();
    candidates_512 c;
    for (std::size_t i = 0; i < candidate_numbers::size; ++i) {
        c.d[i] = _mm512_set1_epi16(static_cast<short>(numbers_of.d[i]));
        c.inverse[i] = _mm512_set1_epi16(static_cast<short>(numbers_of.inverse[i]));
        c.below[i] = _mm512_set1_epi16(static_cast<short>(numbers_of.below[i]));
    }
    c.half = _mm512_set1_epi16(static_cast<short>(0x8000));
    c.above_31 = _mm512_set1_epi16(static_cast<short>(31 - 0x8000));
    c.low_15_bits = _mm512_set1_epi16(0x7fff);
    c.one = _mm512_set1_epi16(1);
    c.thirty_one = _mm512_set1_epi16(31);
    hide_constants(c);
    return count_marked(numbers, count, [&](__m512i n) THIS_FORM { return reported_in(n, c); });
}

}  // namespace

std::size_t count_small_perfect_avx512(const std::uint16_t* numbers, std::size_t count)
{
    return count_avx512(numbers, count);
}

#endif
