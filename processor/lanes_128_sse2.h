// The steps of the 128-bit forms that generic vectors have no operator
// for, in SSE2: the high bit of each byte gathered into a bit mask, and a
// value the optimiser may not see into; and SSSE3's byte shuffle by
// indexes made at run time.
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

}  // namespace lanes_128
