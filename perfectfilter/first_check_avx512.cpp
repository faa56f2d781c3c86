// perfectfilter's first check with AVX-512, sixteen numbers to a group
// (first_check_lanes.h): the primitives of first_check_lanes.h in the
// 32-bit lanes of a 512-bit vector and in doubles of two, a set of lanes as
// a 16-bit mask for both (F, VL, DQ and CD: the lowest set bit's place by
// counting leading zeros, unsigned conversions to doubles). A group's
// doubles already fill two vectors, so its bounds are worked out one group
// at a time.

#include "count_large_perfect.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include "intrinsics_avx512.h"

// The attribute has to be defined before the include: first_check_lanes.h stops with an error
// without it and puts it on its own functions, so that they may use these instructions.
#define THIS_FORM COMPILED_FOR_AVX512(FIRST_CHECK_AVX512_TARGET)
#include "first_check_lanes.h"

namespace {

struct avx512_form {
    static constexpr std::size_t lanes = 16;
    // With 1 here check_part leaves out bounds_of_two and sends each group through bounds_of_one.
    static constexpr std::size_t groups_at_once = 1;
    using ints = __m512i;
    using int_mask = __mmask16;
    using mask = __mmask16;
    using floats = __m512;
    // Lanes 0 to 7 in `low`, 8 to 15 in `high`.
    struct reals {
        __m512d low, high;
        [[gnu::always_inline]] THIS_FORM friend reals operator+(const reals& a, const reals& b)
        {
            return {_mm512_add_pd(a.low, b.low), _mm512_add_pd(a.high, b.high)};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator-(const reals& a, const reals& b)
        {
            return {_mm512_sub_pd(a.low, b.low), _mm512_sub_pd(a.high, b.high)};
        }
        [[gnu::always_inline]] THIS_FORM friend reals operator*(const reals& a, const reals& b)
        {
            return {_mm512_mul_pd(a.low, b.low), _mm512_mul_pd(a.high, b.high)};
        }
        // Used for target / s alone, where s is a product of divisor sums of at least 1, so no
        // lane divides by 0.
        [[gnu::always_inline]] THIS_FORM friend reals operator/(const reals& a, const reals& b)
        {
            return {_mm512_div_pd(a.low, b.low), _mm512_div_pd(a.high, b.high)};
        }
    };

    // The shift is made in 32 bits, so a whole group works too: count 16 gives 0x10000 - 1 =
    // 0xFFFF, and count 3 gives 0b111.
    static mask in_use(std::size_t count) { return static_cast<mask>((1u << count) - 1); }
    THIS_FORM static ints load(const std::uint32_t* p, std::size_t count)
    {
        // Lanes outside the mask are set to 0 and their memory is not touched, so the last group
        // may end where the array ends.
        return _mm512_maskz_loadu_epi32(in_use(count), p);
    }
    THIS_FORM static ints ones() { return _mm512_set1_epi32(1); }
    THIS_FORM static mask below_2_31(const ints& n, mask lanes_in)
    {
        return _mm512_mask_cmplt_epu32_mask(lanes_in, n, _mm512_set1_epi32(static_cast<int>(0x80000000u)));
    }
    THIS_FORM static int_mask active(const ints& n, std::size_t count) { return below_2_31(n, in_use(count)); }
    THIS_FORM static void split_twos(const ints& n, ints& m, ints& sum)
    {
        const __m512i lowest_bit = _mm512_and_si512(n, _mm512_sub_epi32(_mm512_setzero_si512(), n));
        // For a lowest bit 2^a the leading zeros are 31 - a, so the shift is a: n = 12 has lowest
        // bit 4, 29 leading zeros and shift 2, giving m = 3 and sum = 7. A lane that load left at
        // 0 has 32 leading zeros; its shift count wraps to 2^32 - 1, which gives m = 0, and
        // first_pass then puts 1 there.
        m = _mm512_srlv_epi32(n, _mm512_sub_epi32(_mm512_set1_epi32(31), _mm512_lzcnt_epi32(lowest_bit)));
        sum = _mm512_sub_epi32(_mm512_add_epi32(lowest_bit, lowest_bit), ones());
    }
    THIS_FORM static ints times(const ints& m, std::uint32_t x)
    {
        return _mm512_mullo_epi32(m, _mm512_set1_epi32(static_cast<int>(x)));
    }
    THIS_FORM static ints times_2_k_plus_1_plus_1(const ints& sum, unsigned k)
    {
        // Adds the next power to the sum: for p = 3 (k = 1), sum = 4 = 1 + 3 becomes 8 + 4 + 1 =
        // 13 = 1 + 3 + 9.
        return _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(sum, k), sum), ones());
    }
    THIS_FORM static int_mask at_most(const ints& x, std::uint32_t limit)
    {
        // The comparison must be unsigned: for m = 1 and p = 3 divide_step's product is
        // 2863311531, above the limit 1431655765, but as a signed number it would be negative and
        // 3 would seem to divide 1.
        return _mm512_cmple_epu32_mask(x, _mm512_set1_epi32(static_cast<int>(limit)));
    }
    THIS_FORM static int_mask at_least(const ints& m, std::int32_t x)
    {
        // Signed is enough here, as first_pass sets every lane from 2^31 up to 1.
        return _mm512_cmpge_epi32_mask(m, _mm512_set1_epi32(x));
    }
    static bool any_ints(int_mask lanes_in) { return lanes_in != 0; }
    THIS_FORM static ints select_ints(int_mask lanes_in, const ints& a, const ints& b)
    {
        // The intrinsic takes the fallback first: b stays where the bit is clear, a goes where it
        // is set.
        return _mm512_mask_mov_epi32(b, lanes_in, a);
    }
    THIS_FORM static floats broadcast_float(float x) { return _mm512_set1_ps(x); }
    THIS_FORM static floats select_floats(int_mask lanes_in, const floats& a, const floats& b)
    {
        return _mm512_mask_mov_ps(b, lanes_in, a);
    }
    THIS_FORM static reals reals_of_floats(const floats& x)
    {
        // The casts only relabel bits, so that the 256-bit extract can fetch floats 8 to 15; no
        // value is converted before cvtps.
        return {_mm512_cvtps_pd(_mm512_castps512_ps256(x)),
                _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1)))};
    }
    THIS_FORM static reals reals_of(const ints& v)
    {
        return {_mm512_cvtepu32_pd(_mm512_castsi512_si256(v)), _mm512_cvtepu32_pd(_mm512_extracti64x4_epi64(v, 1))};
    }
    THIS_FORM static reals broadcast(double x) { return {_mm512_set1_pd(x), _mm512_set1_pd(x)}; }
    // The two halves' masks of 8 lanes as one of 16.
    static mask joined(__mmask8 low, __mmask8 high) { return static_cast<mask>(low | high << 8); }
    static __mmask8 low_half(mask lanes_in) { return static_cast<__mmask8>(lanes_in); }
    static __mmask8 high_half(mask lanes_in) { return static_cast<__mmask8>(lanes_in >> 8); }
    THIS_FORM static mask less(const reals& a, const reals& b)
    {
        return joined(_mm512_cmp_pd_mask(a.low, b.low, _CMP_LT_OQ), _mm512_cmp_pd_mask(a.high, b.high, _CMP_LT_OQ));
    }
    THIS_FORM static mask equal(const reals& a, const reals& b)
    {
        return joined(_mm512_cmp_pd_mask(a.low, b.low, _CMP_EQ_OQ), _mm512_cmp_pd_mask(a.high, b.high, _CMP_EQ_OQ));
    }
    THIS_FORM static reals select(mask lanes_in, const reals& a, const reals& b)
    {
        return {_mm512_mask_mov_pd(b.low, low_half(lanes_in), a.low),
                _mm512_mask_mov_pd(b.high, high_half(lanes_in), a.high)};
    }
    THIS_FORM static reals ceiling(const reals& x)
    {
        // The scale bits of the immediate are 0, so the result is a whole number: a gap of 1,
        // times 2^-32, rounds up to one wrap, and a gap of 0 stays 0.
        return {_mm512_roundscale_pd(x.low, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC),
                _mm512_roundscale_pd(x.high, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)};
    }
    THIS_FORM static reals nearest(const reals& x)
    {
        return {_mm512_roundscale_pd(x.low, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC),
                _mm512_roundscale_pd(x.high, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)};
    }
    // Bit i stands for lane i, the order in which keep_open and kept read it.
    static unsigned bits(mask lanes_in) { return lanes_in; }
};

// The form's primitives are not marked always_inline, so flatten is what draws them into the loops
// instead of leaving a call for each.
THIS_FORM __attribute__((flatten)) std::size_t count_avx512(std::uint32_t* numbers, std::size_t count)
{
    return first_check_lanes::count<avx512_form>(numbers, count);
}

THIS_FORM __attribute__((flatten)) void kept_avx512(const std::uint32_t* numbers, std::size_t count, bool* kept)
{
    first_check_lanes::kept<avx512_form>(numbers, count, kept);
}

}  // namespace

// Overwrites the front of numbers with those the check leaves open, so the caller cannot rely on
// the array afterwards. The CPU is not tested here: call it only where these instructions exist.
std::size_t count_large_perfect_avx512(std::uint32_t* numbers, std::size_t count)
{
    return count_avx512(numbers, count);
}

// Leaves numbers as they are and writes count flags, so kept needs room for them; a number from
// 2^31 up gets false.
void first_check_kept_avx512(const std::uint32_t* numbers, std::size_t count, bool* kept)
{
    kept_avx512(numbers, count, kept);
}

#endif
