// perfectfilter's first check with AVX-512, eight numbers at a time: the
// primitives of first_check_lanes.h in 32-bit lanes of a 256-bit vector and
// doubles of a 512-bit one, with masks (F, VL, DQ and CD: the lowest set
// bit's place by counting leading zeros, unsigned conversions to doubles).

#include "count_large_perfect.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include "intrinsics_avx512.h"

#define THIS_FORM COMPILED_FOR_AVX512(FIRST_CHECK_AVX512_TARGET)
#include "first_check_lanes.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 intrinsics fill the lanes they leave unmasked from an
// undefined vector, which its uninitialised-value warning mistakes for a
// read of an uninitialised variable.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace {

struct avx512_form {
    static constexpr std::size_t lanes = 8;
    using ints = __m256i;
    using reals = __m512d;
    using mask = __mmask8;

    THIS_FORM static mask in_use(std::size_t count) { return static_cast<mask>((1u << count) - 1); }
    THIS_FORM static ints load(const std::uint32_t* p, std::size_t count)
    {
        return _mm256_maskz_loadu_epi32(in_use(count), p);
    }
    THIS_FORM static ints ones() { return _mm256_set1_epi32(1); }
    THIS_FORM static mask below_2_31(const ints& n, mask active)
    {
        return _mm256_mask_cmplt_epu32_mask(active, n, _mm256_set1_epi32(static_cast<int>(0x80000000u)));
    }
    THIS_FORM static void split_twos(const ints& n, ints& m, ints& sum)
    {
        const __m256i lowest_bit = _mm256_and_si256(n, _mm256_sub_epi32(_mm256_setzero_si256(), n));
        m = _mm256_srlv_epi32(n, _mm256_sub_epi32(_mm256_set1_epi32(31), _mm256_lzcnt_epi32(lowest_bit)));
        sum = _mm256_sub_epi32(_mm256_add_epi32(lowest_bit, lowest_bit), ones());
    }
    THIS_FORM static mask divides(const ints& m, std::uint32_t inverse, std::uint32_t limit, mask active)
    {
        return _mm256_mask_cmple_epu32_mask(active, _mm256_mullo_epi32(m, _mm256_set1_epi32(static_cast<int>(inverse))),
                                            _mm256_set1_epi32(static_cast<int>(limit)));
    }
    THIS_FORM static void step(ints& m, ints& sum, std::uint32_t p, std::uint32_t inverse, mask lanes_hit)
    {
        m = _mm256_mask_mov_epi32(m, lanes_hit, _mm256_mullo_epi32(m, _mm256_set1_epi32(static_cast<int>(inverse))));
        sum = _mm256_mask_add_epi32(sum, lanes_hit, _mm256_mullo_epi32(sum, _mm256_set1_epi32(static_cast<int>(p))),
                                    ones());
    }
    THIS_FORM static reals reals_of(const ints& v) { return _mm512_cvtepu32_pd(v); }
    static bool any(mask lanes_in) { return lanes_in != 0; }
    static unsigned bits(mask lanes_in) { return lanes_in; }
    THIS_FORM static mask less(const reals& a, const reals& b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    THIS_FORM static mask less_equal(const reals& a, const reals& b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    THIS_FORM static mask equal(const reals& a, const reals& b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    THIS_FORM static reals select(mask lanes_in, const reals& a, const reals& b)
    {
        return _mm512_mask_mov_pd(b, lanes_in, a);
    }
    THIS_FORM static reals ceiling(const reals& x)
    {
        return _mm512_roundscale_pd(x, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    }
    THIS_FORM static reals nearest(const reals& x)
    {
        return _mm512_roundscale_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    THIS_FORM static reals broadcast(double x) { return _mm512_set1_pd(x); }
};

THIS_FORM __attribute__((flatten)) std::size_t count_avx512(std::uint32_t* numbers, std::size_t count)
{
    return first_check_lanes::count<avx512_form>(numbers, count);
}

THIS_FORM __attribute__((flatten)) unsigned keeps_avx512(const std::uint32_t* numbers, std::size_t count)
{
    return first_check_lanes::keeps<avx512_form>(numbers, count);
}

}  // namespace

std::size_t count_large_perfect_avx512(std::uint32_t* numbers, std::size_t count)
{
    return count_avx512(numbers, count);
}

unsigned first_check_keeps_avx512(const std::uint32_t* numbers, std::size_t count)
{
    return keeps_avx512(numbers, count);
}

#endif
