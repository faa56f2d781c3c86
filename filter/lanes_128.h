// The 128-bit vectors the window reader's 128-bit form is written in: GCC
// and clang's generic vectors of bytes and 16-bit lanes, whose element-wise
// operators and shuffles each compiler turns into the processor's own
// instructions (SSE2 on x86-64, Advanced SIMD on aarch64). What generic
// vectors have no way to say, the byte mask and a value the optimiser may
// not see into, comes from one small file for each instruction set.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

namespace lanes_128 {

using u8x16 = std::uint8_t __attribute__((vector_size(16)));
using u16x8 = std::uint16_t __attribute__((vector_size(16)));

inline u8x16 load(const char* p)
{
    u8x16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(std::uint16_t* to, u16x8 v)
{
    std::memcpy(to, &v, sizeof v);
}

inline u8x16 splat(std::uint8_t c)
{
    return u8x16{} + c;
}

// A comparison of bytes gives signed bytes, all ones where it holds: as
// bytes again.
inline u8x16 bytes_of(decltype(std::declval<u8x16>() == std::declval<u8x16>()) flags)
{
    return reinterpret_cast<u8x16>(flags);
}

}  // namespace lanes_128

#if defined(__SSE2__)
#include "lanes_128_sse2.h"
#elif defined(__aarch64__)
#include "lanes_128_neon.h"
#endif
