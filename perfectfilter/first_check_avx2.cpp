// perfectfilter's first check with AVX2, four numbers to a group and the
// bounds of two groups side by side: the primitives of first_check_lanes.h
// in 32-bit lanes of a 128-bit vector and doubles of a 256-bit one, a set
// of lanes as all ones in 64-bit lanes (or in 32-bit lanes, for the steps
// on the 32-bit lanes alone).
// What AVX2 lacks it makes: the lowest set bit's place from the exponent
// of its value as a float, unsigned comparisons from the unsigned minimum,
// doubles from signed conversions (every lane that counts is below 2^31).

#include "count_large_perfect.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

#define THIS_FORM COMPILED_FOR(FIRST_CHECK_AVX2_TARGET)
#include "first_check_lanes.h"

namespace {

struct avx2_form {
    static constexpr std::size_t lanes = 4;
    static constexpr std::size_t groups_at_once = 2;
    using ints = __m128i;
    using reals = __m256d;
    using mask = __m256i;
    using int_mask = __m128i;
    using floats = __m128;

    // A set of the 32-bit lanes (all ones in each) as a set of the lanes of
    // doubles.
    THIS_FORM static mask widen(const __m128i& lanes_32) { return _mm256_cvtepi32_epi64(lanes_32); }

    THIS_FORM static mask in_use(std::size_t count)
    {
        return _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(count)), _mm256_setr_epi64x(0, 1, 2, 3));
    }
    THIS_FORM static int_mask in_use_ints(std::size_t count)
    {
        return _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int>(count)), _mm_setr_epi32(0, 1, 2, 3));
    }
    // A whole group by a plain load; the last, shorter one reads no number
    // past the count.
    THIS_FORM static ints load(const std::uint32_t* p, std::size_t count)
    {
        if (count == lanes)
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm_maskload_epi32(reinterpret_cast<const int*>(p), in_use_ints(count));
    }
    THIS_FORM static ints ones() { return _mm_set1_epi32(1); }
    THIS_FORM static mask below_2_31(const ints& n, const mask& active)
    {
        return _mm256_and_si256(widen(_mm_cmpgt_epi32(n, _mm_set1_epi32(-1))), active);
    }
    // The lowest set bit is a power of two below 2^31 where n < 2^31 is
    // not 0, so its float is exact, and the float's exponent field is its
    // place plus 127.
    THIS_FORM static void split_twos(const ints& n, ints& m, ints& sum)
    {
        const __m128i lowest_bit = _mm_and_si128(n, _mm_sub_epi32(_mm_setzero_si128(), n));
        const __m128i exponent = _mm_srli_epi32(_mm_castps_si128(_mm_cvtepi32_ps(lowest_bit)), 23);
        m = _mm_srlv_epi32(n, _mm_sub_epi32(exponent, _mm_set1_epi32(127)));
        sum = _mm_sub_epi32(_mm_add_epi32(lowest_bit, lowest_bit), ones());
    }
    THIS_FORM static int_mask active(const ints& n, std::size_t count)
    {
        return _mm_andnot_si128(_mm_srai_epi32(n, 31), in_use_ints(count));
    }
    THIS_FORM static ints select_ints(const int_mask& lanes_in, const ints& a, const ints& b)
    {
        return _mm_blendv_epi8(b, a, lanes_in);
    }
    THIS_FORM static ints times(const ints& m, std::uint32_t x)
    {
        return _mm_mullo_epi32(m, _mm_set1_epi32(static_cast<int>(x)));
    }
    THIS_FORM static int_mask at_most(const ints& x, std::uint32_t limit)
    {
        return _mm_cmpeq_epi32(_mm_min_epu32(x, _mm_set1_epi32(static_cast<int>(limit))), x);
    }
    THIS_FORM static bool any_ints(const int_mask& lanes_in) { return _mm_testz_si128(lanes_in, lanes_in) == 0; }
    THIS_FORM static ints times_2_k_plus_1_plus_1(const ints& sum, int k)
    {
        return _mm_sub_epi32(_mm_add_epi32(_mm_sll_epi32(sum, _mm_cvtsi32_si128(k)), sum), _mm_set1_epi32(-1));
    }
    THIS_FORM static int_mask at_least(const ints& m, std::int32_t x) { return _mm_cmpgt_epi32(m, _mm_set1_epi32(x - 1)); }
    THIS_FORM static floats broadcast_float(float x) { return _mm_set1_ps(x); }
    THIS_FORM static floats select_floats(const int_mask& lanes_in, const floats& a, const floats& b)
    {
        return _mm_blendv_ps(b, a, _mm_castsi128_ps(lanes_in));
    }
    THIS_FORM static reals reals_of_floats(const floats& x) { return _mm256_cvtps_pd(x); }
    THIS_FORM static reals reals_of(const ints& v) { return _mm256_cvtepi32_pd(v); }
    THIS_FORM static unsigned bits(const mask& lanes_in)
    {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(lanes_in)));
    }
    THIS_FORM static mask less(const reals& a, const reals& b)
    {
        return _mm256_castpd_si256(_mm256_cmp_pd(a, b, _CMP_LT_OQ));
    }
    THIS_FORM static mask equal(const reals& a, const reals& b)
    {
        return _mm256_castpd_si256(_mm256_cmp_pd(a, b, _CMP_EQ_OQ));
    }
    THIS_FORM static reals select(const mask& lanes_in, const reals& a, const reals& b)
    {
        return _mm256_blendv_pd(b, a, _mm256_castsi256_pd(lanes_in));
    }
    THIS_FORM static reals ceiling(const reals& x) { return _mm256_round_pd(x, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC); }
    THIS_FORM static reals nearest(const reals& x)
    {
        return _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    THIS_FORM static reals broadcast(double x) { return _mm256_set1_pd(x); }
};

THIS_FORM __attribute__((flatten)) std::size_t count_avx2(std::uint32_t* numbers, std::size_t count)
{
    return first_check_lanes::count<avx2_form>(numbers, count);
}

THIS_FORM __attribute__((flatten)) void kept_avx2(const std::uint32_t* numbers, std::size_t count, bool* kept)
{
    first_check_lanes::kept<avx2_form>(numbers, count, kept);
}

}  // namespace

std::size_t count_large_perfect_avx2(std::uint32_t* numbers, std::size_t count)
{
    return count_avx2(numbers, count);
}

void first_check_kept_avx2(const std::uint32_t* numbers, std::size_t count, bool* kept)
{
    kept_avx2(numbers, count, kept);
}

#endif
