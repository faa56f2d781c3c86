// The steps of the 128-bit forms that generic vectors have no operator
// for, in SSE2: the high bit of each byte gathered into a bit mask, and a
// value the optimiser may not see into.
#pragma once

#include <emmintrin.h>

namespace lanes_128 {

// Bit i for byte i of `low`, bit 16 + i for byte i of `high`.
inline std::uint32_t byte_mask(u8x16 low, u8x16 high)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(low))) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(high))) << 16;
}

// `v` as a value the optimiser cannot see into, so that a multiplication
// by it stays one.
inline u16x8 opaque(u16x8 v)
{
    __asm__("" : "+x"(v));
    return v;
}

}  // namespace lanes_128
