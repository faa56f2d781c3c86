// The 128-bit vectors that one source compiles for both processors with
// them: x86-64 (SSE) and aarch64 (Advanced SIMD, which every ARMv8-A
// processor has). The forms written once in the compiler's generic vectors
// take their lane types from here, and mark their functions LANES_128 so
// that on x86-64 they may use SSE4.1's 32-bit multiplication and unsigned
// minimum, as Advanced SIMD has its own; a form compiled so is taken only
// where the processor has SSE4.1.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#define LANES_128 __attribute__((target("sse4.1")))
#else
#define LANES_128
#endif

using u32x4 = std::uint32_t __attribute__((vector_size(16)));
