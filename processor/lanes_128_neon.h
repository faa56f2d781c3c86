// The steps of the 128-bit forms that generic vectors have no operator for,
// in Advanced SIMD (aarch64): the byte mask and the mask of 32-bit lanes, a
// shuffle of bytes by a control not known when compiling, bytes plus a
// hundred times others as they widen, doubles rounded to whole numbers, and
// a value the optimiser may not see into. Advanced SIMD has no byte mask instruction: each byte (all ones or
// zero) keeps only its own bit of a byte, and pairwise additions, which
// cannot carry as no two kept bits share a place, add eight bytes into one.
#pragma once

#include <arm_neon.h>

namespace lanes_128 {

// Bit i for byte i of `low`, bit 16 + i for byte i of `high`.
inline std::uint32_t byte_mask(u8x16 low, u8x16 high)
{
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t low_bits = vandq_u8(reinterpret_cast<uint8x16_t>(low), weights);
    const uint8x16_t high_bits = vandq_u8(reinterpret_cast<uint8x16_t>(high), weights);
    // 32 bytes to 16, to 8, to 4: the mask's bytes in order.
    uint8x16_t sums = vpaddq_u8(low_bits, high_bits);
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    return vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
}

// Bit i for 32-bit lane i of `v` (each all ones or zero): each lane keeps
// only its own bit, and the lanes added make the mask.
inline unsigned lane_mask(u32x4 v)
{
    const uint32x4_t weights = {1, 2, 4, 8};
    return vaddvq_u32(vandq_u32(reinterpret_cast<uint32x4_t>(v), weights));
}

// `v` as a value the optimiser cannot see into, so that a multiplication
// by it stays one.
inline u16x8 opaque(u16x8 v)
{
    __asm__("" : "+w"(v));
    return v;
}

// Byte i of the result is byte index[i] of `table` where index[i] is below
// 16, and 0 where index[i] has its high bit set (tbl gives 0 for every
// index from 16 up).
inline u8x16 shuffle_bytes(u8x16 table, u8x16 index)
{
    return reinterpret_cast<u8x16>(vqtbl1q_u8(reinterpret_cast<uint8x16_t>(table), reinterpret_cast<uint8x16_t>(index)));
}

// In 16-bit lane i, byte i of `ones` plus 100 times byte i of `hundreds`,
// for bytes 0 to 7 (`half` 0) or 8 to 15 (`half` 1), each byte at most 99:
// the ones widened, and the hundreds' products added to them as they widen
// (umlal).
template <int half>
inline u16x8 plus_hundred_times(u8x16 ones, u8x16 hundreds)
{
    static_assert(half == 0 || half == 1);
    const auto o = reinterpret_cast<uint8x16_t>(ones);
    const auto h = reinterpret_cast<uint8x16_t>(hundreds);
    if constexpr (half == 0)
        return reinterpret_cast<u16x8>(vmlal_u8(vmovl_u8(vget_low_u8(o)), vget_low_u8(h), vdup_n_u8(100)));
    else
        return reinterpret_cast<u16x8>(vmlal_high_u8(vmovl_high_u8(o), h, vdupq_n_u8(100)));
}

// Lanes 0 and 1 (`half` 0) or 2 and 3 (`half` 1) of `v` as doubles, each
// exactly (widened, then scvtf; fcvtl).
template <int half>
inline f64x2 doubles_of(i32x4 v)
{
    static_assert(half == 0 || half == 1);
    const auto x = reinterpret_cast<int32x4_t>(v);
    if constexpr (half == 0)
        return reinterpret_cast<f64x2>(vcvtq_f64_s64(vmovl_s32(vget_low_s32(x))));
    else
        return reinterpret_cast<f64x2>(vcvtq_f64_s64(vmovl_high_s32(x)));
}

template <int half>
inline f64x2 doubles_of(f32x4 v)
{
    static_assert(half == 0 || half == 1);
    const auto x = reinterpret_cast<float32x4_t>(v);
    if constexpr (half == 0)
        return reinterpret_cast<f64x2>(vcvt_f64_f32(vget_low_f32(x)));
    else
        return reinterpret_cast<f64x2>(vcvt_high_f64_f32(x));
}

// Each double rounded up (frintp), or to the nearest whole number, ties to
// even (frintn).
inline f64x2 round_up(f64x2 x)
{
    return reinterpret_cast<f64x2>(vrndpq_f64(reinterpret_cast<float64x2_t>(x)));
}

inline f64x2 round_to_nearest(f64x2 x)
{
    return reinterpret_cast<f64x2>(vrndnq_f64(reinterpret_cast<float64x2_t>(x)));
}

}  // namespace lanes_128
