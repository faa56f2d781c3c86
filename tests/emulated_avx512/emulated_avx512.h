// AVX-512 in portable code, for the test-only build with emulated AVX-512
// (NUMBERFILTERS_EMULATED_AVX512), never for the programs as shipped:
// SIMDe's forms of the intrinsics under the intrinsics' own names, and the
// few that SIMDe 0.7.4 lacks or gets wrong, written here as plain loops over
// the lanes by Intel's definitions of them. The AVX-512 forms' files include this in
// place of <immintrin.h> (through intrinsics_avx512.h) and are compiled for
// AVX2, which SIMDe then uses for the halves of its 512-bit vectors.
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace emulated_avx512 {

// A vector's lanes as an array of n lanes, and back.
template <typename Lane, std::size_t n>
struct lanes {
    Lane at[n];
};

template <typename Lane, typename Vector>
auto lanes_of(const Vector& v)
{
    lanes<Lane, sizeof(Vector) / sizeof(Lane)> l;
    std::memcpy(l.at, &v, sizeof v);
    return l;
}

template <typename Vector, typename Lane, std::size_t n>
Vector vector_of(const lanes<Lane, n>& l)
{
    static_assert(sizeof(Vector) == sizeof l.at, "a vector of exactly these lanes");
    Vector v;
    std::memcpy(&v, l.at, sizeof v);
    return v;
}

// Whether lane i is in the mask k.
template <typename Mask>
bool in(Mask k, std::size_t i)
{
    return (static_cast<std::uint64_t>(k) >> i & 1) != 0;
}

// Bit i of the result where lane i is in k and `holds` holds of a's and b's
// lanes i, of type Lane.
template <typename Lane, typename Mask, typename Vector, typename Holds>
Mask where(Mask k, const Vector& a, const Vector& b, Holds holds)
{
    const auto x = lanes_of<Lane>(a);
    const auto y = lanes_of<Lane>(b);
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < sizeof x.at / sizeof x.at[0]; ++i)
        if (in(k, i) && holds(x.at[i], y.at[i]))
            result |= std::uint64_t{1} << i;
    return static_cast<Mask>(result);
}

// Bit i of the result where lane i is in k and a's unsigned 32-bit lane i
// is below b's.
template <typename Mask, typename Vector>
Mask below_u32(Mask k, const Vector& a, const Vector& b)
{
    return where<std::uint32_t>(k, a, b, [](std::uint32_t x, std::uint32_t y) { return x < y; });
}

// The lanes of a in k, in order, from lane 0 on; zero in the lanes after.
template <typename Lane, typename Mask, typename Vector>
Vector compress_zero(Mask k, const Vector& a)
{
    const auto from = lanes_of<Lane>(a);
    decltype(lanes_of<Lane>(a)) to{};
    std::size_t taken = 0;
    for (std::size_t i = 0; i < sizeof from.at / sizeof from.at[0]; ++i)
        if (in(k, i))
            to.at[taken++] = from.at[i];
    return vector_of<Vector>(to);
}

// The 32-bit lanes at p in k, zero in the others; the memory of the others
// is not read.
template <typename Vector, typename Mask>
Vector load_u32(Mask k, const void* p)
{
    lanes<std::uint32_t, sizeof(Vector) / 4> l{};
    for (std::size_t i = 0; i < sizeof l.at / sizeof l.at[0]; ++i)
        if (in(k, i))
            std::memcpy(&l.at[i], static_cast<const char*>(p) + 4 * i, 4);
    return vector_of<Vector>(l);
}

// Each lane of a as a lane of another type: unsigned lanes are widened with
// zeros, narrowed by their low bits, and made doubles exactly.
template <typename To, typename ToLane, typename FromLane, typename From>
To convert(const From& a)
{
    const auto from = lanes_of<FromLane>(a);
    constexpr std::size_t n = sizeof from.at / sizeof from.at[0];
    lanes<ToLane, n> to;
    for (std::size_t i = 0; i < n; ++i)
        to.at[i] = static_cast<ToLane>(from.at[i]);
    return vector_of<To>(to);
}

inline simde__m256i mm256_lzcnt_epi32(simde__m256i a)
{
    auto l = lanes_of<std::uint32_t>(a);
    for (auto& lane : l.at)
        lane = static_cast<std::uint32_t>(std::countl_zero(lane));  // 32 for 0
    return vector_of<simde__m256i>(l);
}

inline simde__m512i mm512_lzcnt_epi32(simde__m512i a)
{
    auto l = lanes_of<std::uint32_t>(a);
    for (auto& lane : l.at)
        lane = static_cast<std::uint32_t>(std::countl_zero(lane));  // 32 for 0
    return vector_of<simde__m512i>(l);
}

inline simde__mmask8 mm256_mask_cmplt_epu32_mask(simde__mmask8 k, simde__m256i a, simde__m256i b)
{
    return below_u32(k, a, b);
}

inline simde__m256i mm256_maskz_compress_epi16(simde__mmask16 k, simde__m256i a)
{
    return compress_zero<std::uint16_t>(k, a);
}

inline simde__m256i mm256_maskz_loadu_epi32(simde__mmask8 k, const void* p)
{
    return load_u32<simde__m256i>(k, p);
}

inline simde__mmask16 mm512_cmplt_epu32_mask(simde__m512i a, simde__m512i b)
{
    return below_u32(static_cast<simde__mmask16>(0xffff), a, b);
}

inline simde__mmask16 mm512_mask_cmplt_epu32_mask(simde__mmask16 k, simde__m512i a, simde__m512i b)
{
    return below_u32(k, a, b);
}

inline simde__m256i mm512_cvtepi32_epi16(simde__m512i a)
{
    return convert<simde__m256i, std::uint16_t, std::uint32_t>(a);
}

inline simde__m512i mm512_cvtepu16_epi32(simde__m256i a)
{
    return convert<simde__m512i, std::uint32_t, std::uint16_t>(a);
}

inline simde__m512i mm512_cvtepu8_epi16(simde__m256i a)
{
    return convert<simde__m512i, std::uint16_t, std::uint8_t>(a);
}

inline simde__m512d mm512_cvtepu32_pd(simde__m256i a)
{
    return convert<simde__m512d, double, std::uint32_t>(a);
}

inline simde__m512d mm512_cvtps_pd(simde__m256 a)
{
    return convert<simde__m512d, double, float>(a);
}

// The 32-bit lanes of a in k stored at p; the memory of the others is
// neither read nor written.
inline void mm512_mask_storeu_epi32(void* p, simde__mmask16 k, simde__m512i a)
{
    const auto l = lanes_of<std::uint32_t>(a);
    for (std::size_t i = 0; i < 16; ++i)
        if (in(k, i))
            std::memcpy(static_cast<char*>(p) + 4 * i, &l.at[i], 4);
}

inline simde__m512i mm512_maskz_compress_epi16(simde__mmask32 k, simde__m512i a)
{
    return compress_zero<std::uint16_t>(k, a);
}

inline simde__m512i mm512_maskz_compress_epi8(simde__mmask64 k, simde__m512i a)
{
    return compress_zero<std::uint8_t>(k, a);
}

// Bit i of the result where lane i is in k and a's unsigned lane i is above
// b's.
template <typename Lane, typename Mask, typename Vector>
Mask above(Mask k, const Vector& a, const Vector& b)
{
    return where<Lane>(k, a, b, [](Lane x, Lane y) { return x > y; });
}

inline simde__mmask64 mm512_mask_cmpgt_epu8_mask(simde__mmask64 k, simde__m512i a, simde__m512i b)
{
    return above<std::uint8_t>(k, a, b);
}

inline simde__mmask64 mm512_mask_cmplt_epu8_mask(simde__mmask64 k, simde__m512i a, simde__m512i b)
{
    return above<std::uint8_t>(k, b, a);
}

inline simde__mmask8 mm512_mask_cmpgt_epu64_mask(simde__mmask8 k, simde__m512i a, simde__m512i b)
{
    return above<std::uint64_t>(k, a, b);
}

inline simde__m512i mm512_maskz_loadu_epi32(simde__mmask16 k, const void* p)
{
    return load_u32<simde__m512i>(k, p);
}

// The 16-bit lanes' comparisons as signed numbers, and their test for no
// common bit, each into a mask of 32 lanes (SIMDe 0.7.4 has none of them).
inline simde__mmask32 mm512_mask_cmpeq_epi16_mask(simde__mmask32 k, simde__m512i a, simde__m512i b)
{
    return where<std::int16_t>(k, a, b, [](std::int16_t x, std::int16_t y) { return x == y; });
}

inline simde__mmask32 mm512_cmpeq_epi16_mask(simde__m512i a, simde__m512i b)
{
    return mm512_mask_cmpeq_epi16_mask(~simde__mmask32{0}, a, b);
}

inline simde__mmask32 mm512_mask_cmpgt_epi16_mask(simde__mmask32 k, simde__m512i a, simde__m512i b)
{
    return where<std::int16_t>(k, a, b, [](std::int16_t x, std::int16_t y) { return x > y; });
}

inline simde__mmask32 mm512_cmpgt_epi16_mask(simde__m512i a, simde__m512i b)
{
    return mm512_mask_cmpgt_epi16_mask(~simde__mmask32{0}, a, b);
}

inline simde__mmask32 mm512_cmplt_epi16_mask(simde__m512i a, simde__m512i b)
{
    return where<std::int16_t>(~simde__mmask32{0}, a, b, [](std::int16_t x, std::int16_t y) { return x < y; });
}

inline simde__mmask32 mm512_testn_epi16_mask(simde__m512i a, simde__m512i b)
{
    return where<std::int16_t>(~simde__mmask32{0}, a, b, [](std::int16_t x, std::int16_t y) { return (x & y) == 0; });
}

// Bit i where a's and b's bytes i have no common bit (SIMDe 0.7.4 has no
// test of bytes into a mask of 64 lanes).
inline simde__mmask64 mm512_testn_epi8_mask(simde__m512i a, simde__m512i b)
{
    return where<std::uint8_t>(~simde__mmask64{0}, a, b, [](std::uint8_t x, std::uint8_t y) { return (x & y) == 0; });
}

// The 16-bit lanes at p in k, zero in the others; the memory of the others
// is not read.
inline simde__m512i mm512_maskz_loadu_epi16(simde__mmask32 k, const void* p)
{
    lanes<std::uint16_t, 32> l{};
    for (std::size_t i = 0; i < 32; ++i)
        if (in(k, i))
            std::memcpy(&l.at[i], static_cast<const char*>(p) + 2 * i, 2);
    return vector_of<simde__m512i>(l);
}

// Each double of a rounded to an integer multiple of 2^-M, M = imm8 bits 7
// to 4: by the mode in imm8 bits 1 and 0 (to nearest even, down, up,
// toward zero), or by the current mode where bit 2 is set, which is to
// nearest even too (nothing here changes it); bit 3 only keeps the inexact
// result from being signalled.
inline simde__m512d mm512_roundscale_pd(simde__m512d a, int imm8)
{
    auto l = lanes_of<double>(a);
    const int scale = imm8 >> 4 & 15;
    const int mode = (imm8 & 4) != 0 ? 0 : imm8 & 3;
    for (double& lane : l.at) {
        const double x = std::ldexp(lane, scale);
        const double rounded = mode == 0   ? std::nearbyint(x)
                               : mode == 1 ? std::floor(x)
                               : mode == 2 ? std::ceil(x)
                                           : std::trunc(x);
        lane = std::ldexp(rounded, -scale);
    }
    return vector_of<simde__m512d>(l);
}

}  // namespace emulated_avx512

// Each under the intrinsic's name, unless SIMDe (a later version) has it.
#ifndef _mm256_lzcnt_epi32
#define _mm256_lzcnt_epi32 emulated_avx512::mm256_lzcnt_epi32
#endif
#ifndef _mm512_lzcnt_epi32
#define _mm512_lzcnt_epi32 emulated_avx512::mm512_lzcnt_epi32
#endif
#ifndef _mm256_mask_cmplt_epu32_mask
#define _mm256_mask_cmplt_epu32_mask emulated_avx512::mm256_mask_cmplt_epu32_mask
#endif
#ifndef _mm256_maskz_compress_epi16
#define _mm256_maskz_compress_epi16 emulated_avx512::mm256_maskz_compress_epi16
#endif
#ifndef _mm256_maskz_loadu_epi32
#define _mm256_maskz_loadu_epi32 emulated_avx512::mm256_maskz_loadu_epi32
#endif
#ifndef _mm512_cmplt_epu32_mask
#define _mm512_cmplt_epu32_mask emulated_avx512::mm512_cmplt_epu32_mask
#endif
#ifndef _mm512_mask_cmplt_epu32_mask
#define _mm512_mask_cmplt_epu32_mask emulated_avx512::mm512_mask_cmplt_epu32_mask
#endif
#ifndef _mm512_cvtepi32_epi16
#define _mm512_cvtepi32_epi16 emulated_avx512::mm512_cvtepi32_epi16
#endif
#ifndef _mm512_cvtepu16_epi32
#define _mm512_cvtepu16_epi32 emulated_avx512::mm512_cvtepu16_epi32
#endif
#ifndef _mm512_cvtepu8_epi16
#define _mm512_cvtepu8_epi16 emulated_avx512::mm512_cvtepu8_epi16
#endif
#ifndef _mm512_cvtepu32_pd
#define _mm512_cvtepu32_pd emulated_avx512::mm512_cvtepu32_pd
#endif
#ifndef _mm512_cvtps_pd
#define _mm512_cvtps_pd emulated_avx512::mm512_cvtps_pd
#endif
#ifndef _mm512_mask_storeu_epi32
#define _mm512_mask_storeu_epi32 emulated_avx512::mm512_mask_storeu_epi32
#endif
#ifndef _mm512_maskz_compress_epi16
#define _mm512_maskz_compress_epi16 emulated_avx512::mm512_maskz_compress_epi16
#endif
#ifndef _mm512_maskz_compress_epi8
#define _mm512_maskz_compress_epi8 emulated_avx512::mm512_maskz_compress_epi8
#endif
#ifndef _mm512_mask_cmpgt_epu8_mask
#define _mm512_mask_cmpgt_epu8_mask emulated_avx512::mm512_mask_cmpgt_epu8_mask
#endif
#ifndef _mm512_mask_cmplt_epu8_mask
#define _mm512_mask_cmplt_epu8_mask emulated_avx512::mm512_mask_cmplt_epu8_mask
#endif
#ifndef _mm512_mask_cmpgt_epu64_mask
#define _mm512_mask_cmpgt_epu64_mask emulated_avx512::mm512_mask_cmpgt_epu64_mask
#endif
#ifndef _mm512_maskz_loadu_epi32
#define _mm512_maskz_loadu_epi32 emulated_avx512::mm512_maskz_loadu_epi32
#endif

#ifndef _mm512_cmpeq_epi16_mask
#define _mm512_cmpeq_epi16_mask emulated_avx512::mm512_cmpeq_epi16_mask
#endif
#ifndef _mm512_mask_cmpeq_epi16_mask
#define _mm512_mask_cmpeq_epi16_mask emulated_avx512::mm512_mask_cmpeq_epi16_mask
#endif
#ifndef _mm512_cmpgt_epi16_mask
#define _mm512_cmpgt_epi16_mask emulated_avx512::mm512_cmpgt_epi16_mask
#endif
#ifndef _mm512_mask_cmpgt_epi16_mask
#define _mm512_mask_cmpgt_epi16_mask emulated_avx512::mm512_mask_cmpgt_epi16_mask
#endif
#ifndef _mm512_cmplt_epi16_mask
#define _mm512_cmplt_epi16_mask emulated_avx512::mm512_cmplt_epi16_mask
#endif
#ifndef _mm512_testn_epi16_mask
#define _mm512_testn_epi16_mask emulated_avx512::mm512_testn_epi16_mask
#endif
#ifndef _mm512_testn_epi8_mask
#define _mm512_testn_epi8_mask emulated_avx512::mm512_testn_epi8_mask
#endif
#ifndef _mm512_maskz_loadu_epi16
#define _mm512_maskz_loadu_epi16 emulated_avx512::mm512_maskz_loadu_epi16
#endif

// SIMDe 0.7.4 has these three, but wrong: it names this one with four
// arguments where Intel's has three (the mask, a and b), ...
#undef _mm256_mask_cmple_epu32_mask
#define _mm256_mask_cmple_epu32_mask(k, a, b) simde_mm256_mask_cmple_epu32_mask(k, a, b)
// ... this one with four where Intel's has two (a and b), ...
#undef _mm512_madd_epi16
#define _mm512_madd_epi16(a, b) simde_mm512_madd_epi16(a, b)
// ... and rounds up (_MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC) 0.5 to 0.5,
// 3.2 to 3.25.
#undef _mm512_roundscale_pd
#define _mm512_roundscale_pd emulated_avx512::mm512_roundscale_pd
