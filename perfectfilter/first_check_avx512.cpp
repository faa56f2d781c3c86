// perfectfilter's first check with AVX-512, eight numbers at a time: the
// twos, threes and fives divided out in 32-bit lanes, then the check of
// divisor_sum.cpp in doubles, which rules a number out where no target lies
// within the bounds, or the one that does is not a multiple of the factored
// part's divisor sum. Whatever it cannot rule out goes to is_perfect.
#include "first_check.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include <immintrin.h>

#include <bit>

#include "is_perfect.h"
#include "odd_inverse.h"
#include "wheel_divisor.h"

// GCC 12's AVX-512 intrinsics fill the lanes they leave unmasked from an
// undefined vector, which its uninitialised-value warning mistakes for a
// read of an uninitialised variable.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace {

#define AVX512_CHECK __attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512cd")))

constexpr std::size_t lanes = 8;

// The bounds of the first check for m < 2^31, made for each count: for k =
// 0 to 8, the product of the first k candidates 7, 11, ..., 31 and the
// product of each of them less 1 (divisor_sum.cpp's growth bound, whose K
// is the largest k with the product at most m). Exact in doubles: at most
// 7 * 11 * ... * 31 < 2^33.
struct first_bounds {
    double product[9];
    double below[9];
};

first_bounds make_first_bounds()
{
    first_bounds bounds{{1}, {1}};
    for (std::size_t k = 0; k < 8; ++k) {
        bounds.product[k + 1] = bounds.product[k] * wheel_offsets[k];
        bounds.below[k + 1] = bounds.below[k] * (wheel_offsets[k] - 1);
    }
    return bounds;
}

// Divides every factor p out of the lanes of m in `active`, p odd, by its
// inverse modulo 2^32 (p divides m exactly when m * inverse <= (2^32 - 1) / p,
// and then the product is m / p), and returns 1 + p + ... + p^a for the p^a
// removed from each lane (below 2^31 for p = 3 and 5, as p^a <= m < 2^31).
template <std::uint32_t p>
AVX512_CHECK inline __m256i remove_factor(__m256i& m, __mmask8 active)
{
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(inverse_mod_2_32(p)));
    const __m256i limit = _mm256_set1_epi32(static_cast<int>(UINT32_MAX / p));
    __m256i power_sum = _mm256_set1_epi32(1);
    __m256i quotient = _mm256_mullo_epi32(m, inverse);
    for (__mmask8 divides = _mm256_mask_cmple_epu32_mask(active, quotient, limit); divides != 0;
         divides = _mm256_mask_cmple_epu32_mask(divides, quotient, limit)) {
        m = _mm256_mask_mov_epi32(m, divides, quotient);
        // (1 + ... + p^a) * p + 1 = 1 + ... + p^(a+1)
        power_sum = _mm256_mask_add_epi32(power_sum, divides, _mm256_mullo_epi32(power_sum, _mm256_set1_epi32(p)),
                                          _mm256_set1_epi32(1));
        quotient = _mm256_mullo_epi32(m, inverse);
    }
    return power_sum;
}

// The lanes of n[0, 8) in `active` that the first check cannot rule out.
//
// As in divisor_sum.cpp: with f = 2^a 3^b 5^c the part of n factored so far
// and m = n / f, sigma(n) = s * sigma(m), s = sigma(f), and for m > 1,
// s * (m + 1) <= sigma(n) < s * m * product / below. n is reported only if
// a target T = 2n + j * 2^32 lies there and s divides it.
//
// In doubles: s < 2^34 and s * m <= sigma(n) < 2^36 are exact, and so are
// the first target T >= s * (m + 1) (j = the rounded-up quotient of the gap
// by 2^32, exact as every value is an integer below 2^53) and T + 2^32. The
// upper bound is compared as T * below < s * m * product: each side is
// rounded once or twice, by a relative 2^-53 each, so a target counts as
// past the bound only where its product is at least the bound widened by
// 2^-50; a target that may lie within it is taken as lying within. Where
// one target lies within, T / s is rounded to the integer it is when s
// divides T; otherwise its fraction, at least 1 / s, is more than the
// rounding (below T * 2^-53 / s < 1 / s): so the floor of the quotient is
// exact, and the remainder T - floor * s, made by one fused multiply-add
// of integers below 2^53, is exact.
//
// Not ruled out: m < 49 (m is then 1 or a prime, and is_perfect sums n at
// once), two targets that may lie within the bounds, and one that s divides.
AVX512_CHECK inline __mmask8 cannot_rule_out(__m256i n, __mmask8 active, const first_bounds& bounds)
{
    // Numbers from 2^31 up stand for negative ones: never reported.
    active = _mm256_mask_cmplt_epu32_mask(active, n, _mm256_set1_epi32(static_cast<int>(0x80000000u)));
    const __m256i lowest_bit = _mm256_and_si256(n, _mm256_sub_epi32(_mm256_setzero_si256(), n));
    const __m256i twos = _mm256_sub_epi32(_mm256_set1_epi32(31), _mm256_lzcnt_epi32(lowest_bit));
    __m256i m = _mm256_srlv_epi32(n, twos);
    // 1 + 2 + ... + 2^a = 2^(a+1) - 1, below 2^31 as n is.
    const __m256i two_sum = _mm256_sub_epi32(_mm256_add_epi32(lowest_bit, lowest_bit), _mm256_set1_epi32(1));
    const __m256i three_sum = remove_factor<3>(m, active);
    const __m256i five_sum = remove_factor<5>(m, active);

    const __m512d md = _mm512_cvtepu32_pd(m);
    const __m512d s = _mm512_mul_pd(_mm512_mul_pd(_mm512_cvtepu32_pd(two_sum), _mm512_cvtepu32_pd(three_sum)),
                                    _mm512_cvtepu32_pd(five_sum));
    const __mmask8 small = _mm512_mask_cmp_pd_mask(active, md, _mm512_set1_pd(49.0), _CMP_LT_OQ);

    __m512d product = _mm512_set1_pd(1.0);
    __m512d below = product;
    for (std::size_t k = 1; k < 9; ++k) {
        const __mmask8 fits = _mm512_cmp_pd_mask(_mm512_set1_pd(bounds.product[k]), md, _CMP_LE_OQ);
        product = _mm512_mask_mov_pd(product, fits, _mm512_set1_pd(bounds.product[k]));
        below = _mm512_mask_mov_pd(below, fits, _mm512_set1_pd(bounds.below[k]));
    }

    const __m512d wrap = _mm512_set1_pd(0x1p32);
    const __m512d lowest = _mm512_mul_pd(s, _mm512_add_pd(md, _mm512_set1_pd(1.0)));
    const __m512d twice_n = _mm512_add_pd(_mm512_cvtepu32_pd(n), _mm512_cvtepu32_pd(n));
    const __m512d gap = _mm512_max_pd(_mm512_sub_pd(lowest, twice_n), _mm512_setzero_pd());
    const __m512d wraps = _mm512_roundscale_pd(_mm512_mul_pd(gap, _mm512_set1_pd(0x1p-32)),
                                               _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    const __m512d target = _mm512_fmadd_pd(wraps, wrap, twice_n);
    const __m512d bound = _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(s, md), product), _mm512_set1_pd(1.0 + 0x1p-50));
    const __mmask8 within =
        _mm512_mask_cmp_pd_mask(active, _mm512_mul_pd(target, below), bound, _CMP_LT_OQ);
    const __mmask8 two_within =
        _mm512_mask_cmp_pd_mask(within, _mm512_mul_pd(_mm512_add_pd(target, wrap), below), bound, _CMP_LT_OQ);
    const __m512d quotient =
        _mm512_roundscale_pd(_mm512_div_pd(target, s), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512d remainder = _mm512_fnmadd_pd(quotient, s, target);
    const __mmask8 divisible = _mm512_mask_cmp_pd_mask(within, remainder, _mm512_setzero_pd(), _CMP_EQ_OQ);
    return static_cast<__mmask8>(small | two_within | divisible);
}

}  // namespace

AVX512_CHECK std::size_t count_large_perfect_avx512(std::uint32_t* numbers, std::size_t count)
{
    const first_bounds bounds = make_first_bounds();
    // The numbers not ruled out are packed to the front of the array, over
    // numbers already checked.
    std::size_t left = 0;
    for (std::size_t i = 0; i < count; i += lanes) {
        const std::size_t here = count - i < lanes ? count - i : lanes;
        const auto active = static_cast<__mmask8>((1u << here) - 1);
        const __m256i n = _mm256_maskz_loadu_epi32(active, numbers + i);
        const __mmask8 open = cannot_rule_out(n, active, bounds);
        _mm256_mask_compressstoreu_epi32(numbers + left, open, n);
        left += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(open)));
    }
    return count_large_perfect_portable(numbers, left);
}

AVX512_CHECK unsigned first_check_keeps_avx512(const std::uint32_t* numbers, std::size_t count)
{
    const auto active = static_cast<__mmask8>((1u << count) - 1);
    return cannot_rule_out(_mm256_maskz_loadu_epi32(active, numbers), active, make_first_bounds());
}

#endif
