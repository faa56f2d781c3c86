// Trial division over the wheel with AVX2 vectors: one turn, eight
// candidates, per step, with divisibility decided by floating-point
// quotients whose exactness is shown below.
#include "wheel_divisor.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

namespace {

#define THIS_FORM COMPILED_FOR(WHEEL_DIVISOR_AVX2_TARGET)

// The first turn whose candidates are all at least 512 (30 * 17 + 7 = 517).
constexpr std::uint32_t first_single_turn = 17;

std::uint32_t first_hit(int mask, std::uint32_t turn)
{
    return 30 * turn + wheel_offsets[__builtin_ctz(static_cast<unsigned>(mask))];
}

// Small candidates, in double precision. For n < 2^31 and 2 <= d < 2^16:
// if d divides n, n / d is an integer below 2^31, which a double holds
// exactly, and a correctly rounded division yields it exactly. If d does not
// divide n, n / d lies at least 1/d > 2^-16 from every integer, while the
// rounded quotient (below 2^31, so with a spacing of at most 2^-22) lies
// within 2^-23 of n / d: it is not an integer. So "the quotient is an
// integer" decides divisibility exactly.
THIS_FORM std::uint32_t scan_double(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
    const __m256d number = _mm256_set1_pd(n);
    const double base = 30.0 * first;
    __m256d low = _mm256_setr_pd(base + 7, base + 11, base + 13, base + 17);
    __m256d high = _mm256_setr_pd(base + 19, base + 23, base + 29, base + 31);
    const __m256d step = _mm256_set1_pd(30.0);
    constexpr int truncate = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
    for (std::uint32_t turn = first; turn < end; ++turn) {
        const __m256d q_low = _mm256_div_pd(number, low);
        const __m256d q_high = _mm256_div_pd(number, high);
        const __m256d whole_low = _mm256_cmp_pd(q_low, _mm256_round_pd(q_low, truncate), _CMP_EQ_OQ);
        const __m256d whole_high = _mm256_cmp_pd(q_high, _mm256_round_pd(q_high, truncate), _CMP_EQ_OQ);
        const int mask = _mm256_movemask_pd(whole_low) | _mm256_movemask_pd(whole_high) << 4;
        if (mask != 0)
            return first_hit(mask, turn);
        low = _mm256_add_pd(low, step);
        high = _mm256_add_pd(high, step);
    }
    return 0;
}

// Candidates of at least 512, in single precision: twice the lanes per
// division. Let n < 2^31, 512 <= d < 2^16, and m = fl(n), so n = m + r with
// |r| <= 64 (m has 24 significant bits). The rounded quotient q = fl(m / d)
// is within 2^-24 * (m + n) / d, just over 2^-23 * 2^22 = 0.5, of n / d, so
// k = floor(q) is n / d or n / d - 1 when d divides n. The remainder n - k * d
// is below 1.6 * d + 64 < 2^24 in size and is computed exactly: the fused
// multiply-add m - k * d has an integer result below 2^24 and so is exact,
// and adding r is exact too. So the remainder is 0 or d when d divides n,
// and otherwise it is no multiple of d at all.
THIS_FORM std::uint32_t scan_single(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
    const float rounded = static_cast<float>(n);
    const auto rest = static_cast<float>(static_cast<std::int32_t>(n - static_cast<std::uint32_t>(rounded)));
    const __m256 number = _mm256_set1_ps(rounded);
    const __m256 number_rest = _mm256_set1_ps(rest);
    const auto base = static_cast<float>(30 * first);
    __m256 d = _mm256_setr_ps(base + 7, base + 11, base + 13, base + 17, base + 19, base + 23, base + 29, base + 31);
    const __m256 step = _mm256_set1_ps(30.0f);
    const __m256 zero = _mm256_setzero_ps();
    constexpr int down = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    for (std::uint32_t turn = first; turn < end; ++turn) {
        const __m256 k = _mm256_round_ps(_mm256_div_ps(number, d), down);
        const __m256 remainder = _mm256_add_ps(_mm256_fnmadd_ps(k, d, number), number_rest);
        const __m256 divides =
            _mm256_or_ps(_mm256_cmp_ps(remainder, zero, _CMP_EQ_OQ), _mm256_cmp_ps(remainder, d, _CMP_EQ_OQ));
        const int mask = _mm256_movemask_ps(divides);
        if (mask != 0)
            return first_hit(mask, turn);
        d = _mm256_add_ps(d, step);
    }
    return 0;
}

}  // namespace

THIS_FORM std::uint32_t wheel_divisor_avx2(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
    if (first < first_single_turn) {
        const std::uint32_t split = end < first_single_turn ? end : first_single_turn;
        if (const std::uint32_t d = scan_double(n, first, split))
            return d;
        first = split;
    }
    return first < end ? scan_single(n, first, end) : 0;
}

#endif
