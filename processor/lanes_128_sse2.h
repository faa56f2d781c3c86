// The steps of the 128-bit forms that generic vectors have no operator
// for, in SSE2: the high bit of each byte or lane gathered into a bit mask,
// a shuffle of bytes by a control not known when compiling (SSSE3), and a
// value the optimiser may not see into.
#pragma once

#include <emmintrin.h>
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

// The bytes of `v` that `control` names, byte i of the result from byte
// control[i] (each below 16), with SSSE3's pshufb: call only from code
// compiled for SSE4.1 (LANES_128).
LANES_128 inline u8x16 pick_bytes(u8x16 v, u8x16 control)
{
    return reinterpret_cast<u8x16>(_mm_shuffle_epi8(reinterpret_cast<__m128i>(v), reinterpret_cast<__m128i>(control)));
}

// `v` as a value the optimiser cannot see into, so that a multiplication
// by it stays one.
inline u16x8 opaque(u16x8 v)
{
    __asm__("" : "+x"(v));
    return v;
}

}  // namespace lanes_128
