// How many small numbers are prime, with AVX-512: 32 numbers in the 16-bit
// lanes of a vector, by the candidates and the test of small_prime_lanes.h
// (mark_primes says why it is exact), with what differs at this width: each
// candidate's comparison is a signed saturating subtraction, negative
// exactly where the candidate divides, and the candidates' results meet in
// their least (one minimum each), whose sign bits are the mask of the
// composite lanes; and the count of a vector is the popcount of its mask of
// primes. (A comparison into a mask for each candidate, the masks or-ed,
// took a quarter more time on a Zen 5: each mask is moved to a general
// register to be or-ed, and the masks' own or is slower still.)
#include "count_small_primes.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include "intrinsics_avx512.h"
#include "small_prime_lanes.h"

#define THIS_FORM COMPILED_FOR_AVX512(SMALL_COUNTS_AVX512_TARGET)

#include "lane_count_avx512.h"

namespace {

using small_prime_lanes::candidate_numbers;

// The candidates' constants, each in every lane of a vector, with the other
// constants of the test: made once as a count starts and hidden from the
// optimiser (hide_constants), which would otherwise build each again from
// an immediate in every turn of the loop and turn some multiplications into
// shifts and additions; so the loop reads them.
struct candidates_512 {
    __m512i inverse[candidate_numbers::size];
    __m512i below[candidate_numbers::size];
    __m512i offset;  // 0x7ffe
    __m512i one;
    __m512i two;
};

// The mask of the lanes of n (each below 37 * 37) that hold a prime.
THIS_FORM inline __mmask32 primes_in(__m512i n, const candidates_512& c)
{
    // shifted < below exactly where the candidate divides n (with a
    // quotient of 2 or more); their difference, saturated to 16 bits, has
    // that sign, and the least of the differences is negative where any is.
    __m512i least = _mm512_set1_epi16(0x7fff);
    for (std::size_t i = 0; i < candidate_numbers::size; ++i) {
        const __m512i shifted = _mm512_add_epi16(_mm512_mullo_epi16(n, c.inverse[i]), c.offset);
        least = _mm512_min_epi16(least, _mm512_subs_epi16(shifted, c.below[i]));
    }
    // Even and above 2.
    const __mmask32 even = _mm512_mask_cmpgt_epi16_mask(_mm512_testn_epi16_mask(n, c.one), n, c.two);
    const __mmask32 composite = _mm512_movepi16_mask(least) | even;
    return _mm512_mask_cmpgt_epi16_mask(static_cast<__mmask32>(~composite), n, c.one);
}

THIS_FORM std::size_t count_avx512(const std::uint16_t* numbers, std::size_t count)
{
    constexpr candidate_numbers numbers_of = small_prime_lanes::make_candidate_numbers();
    candidates_512 c;
    for (std::size_t i = 0; i < candidate_numbers::size; ++i) {
        c.inverse[i] = _mm512_set1_epi16(static_cast<short>(numbers_of.inverse[i]));
        c.below[i] = _mm512_set1_epi16(static_cast<short>(numbers_of.below[i]));
    }
    c.offset = _mm512_set1_epi16(0x7ffe);
    c.one = _mm512_set1_epi16(1);
    c.two = _mm512_set1_epi16(2);
    hide_constants(c);
    return count_marked(numbers, count, [&](__m512i n) THIS_FORM { return primes_in(n, c); });
}

}  // namespace

std::size_t count_small_primes_avx512(const std::uint16_t* numbers, std::size_t count)
{
    return count_avx512(numbers, count);
}

#endif
