// The steps of the 128-bit forms that generic vectors have no operator
// for, in SSE2: the high bit of each byte or lane gathered into a bit mask,
// and a value the optimiser may not see into; with SSSE3, a shuffle of
// bytes by a control not known when compiling and bytes plus a hundred
// times others as they widen; with SSE4.1, doubles rounded to whole numbers.
#pragma once

#include <emmintrin.h>
#include <smmintrin.h>
#include <tmmintrin.h>

namespace lanes_128 {

// Bit i for byte i of `low`, bit 16 + i for byte i of `high`.
inline std::uint32_t byte_mask(u8x16 low, u8x16 high)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(low))) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(high))) << 16;
}

// Bit i for 32-bit lane i of `v` (each all ones or zero).
inline unsigned lane_mask(u32x4 v)
{
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(v)));
}

// `v` as a value the optimiser cannot see into, so that a multiplication
// by it stays one.
inline u16x8 opaque(u16x8 v)
{
    __asm__("" : "+x"(v));
    return v;
}

// Byte i of the result is byte index[i] of `table` where index[i] is below
// 16, and 0 where index[i] has its high bit set (the other indexes differ
// between the instruction sets: none is given). SSSE3 (pshufb): only a form
// taken where the processor has it may call this.
__attribute__((target("ssse3"))) inline u8x16 shuffle_bytes(u8x16 table, u8x16 index)
{
    return reinterpret_cast<u8x16>(
        _mm_shuffle_epi8(reinterpret_cast<__m128i>(table), reinterpret_cast<__m128i>(index)));
}

// In 16-bit lane i, byte i of `ones` plus 100 times byte i of `hundreds`,
// for bytes 0 to 7 (`half` 0) or 8 to 15 (`half` 1), each byte at most 99:
// the two interleaved, then SSSE3's multiplication of byte pairs and sum of
// each pair (pmaddubsw), exact as no sum reaches 2^15. Only a form taken
// where the processor has SSSE3 may call this.
template <int half>
__attribute__((target("ssse3"))) inline u16x8 plus_hundred_times(u8x16 ones, u8x16 hundreds)
{
    static_assert(half == 0 || half == 1);
    constexpr int b = 8 * half;
    const u8x16 pairs = __builtin_shufflevector(ones, hundreds, b, b + 16, b + 1, b + 17, b + 2, b + 18, b + 3, b + 19,
                                                b + 4, b + 20, b + 5, b + 21, b + 6, b + 22, b + 7, b + 23);
    const u8x16 weights = {1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100};
    return reinterpret_cast<u16x8>(
        _mm_maddubs_epi16(reinterpret_cast<__m128i>(pairs), reinterpret_cast<__m128i>(weights)));
}

// Lanes 0 and 1 (`half` 0) or 2 and 3 (`half` 1) of `v` as doubles, each
// exactly (cvtdq2pd, cvtps2pd).
template <int half>
inline f64x2 doubles_of(i32x4 v)
{
    static_assert(half == 0 || half == 1);
    __m128i x = reinterpret_cast<__m128i>(v);
    if constexpr (half == 1)
        x = _mm_unpackhi_epi64(x, x);
    return reinterpret_cast<f64x2>(_mm_cvtepi32_pd(x));
}

template <int half>
inline f64x2 doubles_of(f32x4 v)
{
    static_assert(half == 0 || half == 1);
    __m128 x = reinterpret_cast<__m128>(v);
    if constexpr (half == 1)
        x = _mm_movehl_ps(x, x);
    return reinterpret_cast<f64x2>(_mm_cvtps_pd(x));
}

// Each double rounded up, or to the nearest whole number (ties to even).
// SSE4.1 (roundpd): only a form taken where the processor has it may call
// these.
__attribute__((target("sse4.1"))) inline f64x2 round_up(f64x2 x)
{
    return reinterpret_cast<f64x2>(_mm_round_pd(reinterpret_cast<__m128d>(x), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
}

__attribute__((target("sse4.1"))) inline f64x2 round_to_nearest(f64x2 x)
{
    return reinterpret_cast<f64x2>(
        _mm_round_pd(reinterpret_cast<__m128d>(x), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

}  // namespace lanes_128
