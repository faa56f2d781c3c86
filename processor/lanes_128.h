// The 128-bit vectors that one source compiles for both processors with
// them: x86-64 (SSE) and aarch64 (Advanced SIMD, which every ARMv8-A
// processor has). The forms written once in GCC and clang's generic vectors
// (the window reader's classes and values, the reader's fixed stride, the
// batched division, the small-number counts, the split by size) take their
// lane types from here;
// their element-wise operators and shuffles each compiler turns into the
// processor's own instructions. What generic vectors have no way to say,
// the byte and lane masks, a shuffle of bytes by a control known only when
// running, bytes plus a hundred times others as they widen, doubles rounded
// to whole numbers, and a value the optimiser may not see into, comes from one small file for each
// instruction set (lanes_128_sse2.h, lanes_128_neon.h).
//
// A form's functions compiled COMPILED_FOR_128(LANES_128_TARGET) may use,
// on x86-64, SSE4.1's 32-bit multiplication and unsigned minimum, which
// Advanced SIMD has of its own; a form compiled so is taken only where the
// processor has SSE4.1. On aarch64 the attribute adds nothing: Advanced SIMD
// is there on every processor.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "form_targets.h"

#if defined(__x86_64__)
#define COMPILED_FOR_128(features) COMPILED_FOR(features)
#else
#define COMPILED_FOR_128(features)
#endif

namespace lanes_128 {

using u8x16 = std::uint8_t __attribute__((vector_size(16)));
using u16x8 = std::uint16_t __attribute__((vector_size(16)));
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
using i32x4 = std::int32_t __attribute__((vector_size(16)));
using i64x2 = std::int64_t __attribute__((vector_size(16)));
using f32x4 = float __attribute__((vector_size(16)));
using f64x2 = double __attribute__((vector_size(16)));

inline u8x16 load(const char* p)
{
    u8x16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline u32x4 load(const std::uint32_t* p)
{
    u32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(std::uint16_t* to, u16x8 v)
{
    std::memcpy(to, &v, sizeof v);
}

inline void store(std::uint32_t* to, u32x4 v)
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
