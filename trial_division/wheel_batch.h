// Trial division of a whole batch of numbers at once over the wheel's
// candidates, with no division instruction per number: each candidate's
// divisibility test is made once for the batch and then costs one
// multiplication and one comparison per number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector_paths.h"

// How many of numbers[0, count) have no divisor among 3, 5 and the wheel's
// candidates (7 onward) up to their square root. Each number n is odd, with
// 37 * 37 <= n < 2^31. numbers is scratch: its contents and order may be
// changed. So for such numbers this counts the primes.
// Uses the widest vector path the processor has (processor_batch_path()).
std::size_t count_without_wheel_divisor(std::uint32_t* numbers, std::size_t count);

// The same count with plain integer multiplications, on any processor.
std::size_t count_without_wheel_divisor_portable(std::uint32_t* numbers, std::size_t count);

#ifdef NUMBERFILTERS_HAVE_128
// The same count with 128-bit vectors; call only where the processor has
// SSE4.1 (x86-64) or on aarch64.
std::size_t count_without_wheel_divisor_128(std::uint32_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same count with AVX2 vectors; call only where the processor has AVX2.
std::size_t count_without_wheel_divisor_avx2(std::uint32_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The same count with AVX-512 vectors; call only where the processor has
// AVX-512 F and AVX2.
std::size_t count_without_wheel_divisor_avx512(std::uint32_t* numbers, std::size_t count);
#endif

// The ways count_without_wheel_divisor can go.
enum class batch_path { portable, lanes_128, avx2, avx512 };

// The path for a processor with these features: the widest this build has
// whose instructions the processor has all of (AVX-512 F, and AVX2 for the
// inverses, at 512 bits; AVX2 at 256; SSE4.1 at 128, which aarch64 stands
// in for with Advanced SIMD).
constexpr batch_path batch_path_for(bool has_sse41, bool has_avx2, bool has_avx512f)
{
    if (built_with_avx512 && has_avx2 && has_avx512f)
        return batch_path::avx512;
    if (built_with_avx2 && has_avx2)
        return batch_path::avx2;
    if (built_with_128 && has_sse41)
        return batch_path::lanes_128;
    return batch_path::portable;
}

// The path this processor takes.
inline batch_path processor_batch_path()
{
#if defined(__x86_64__)
    return batch_path_for(__builtin_cpu_supports("sse4.1"), __builtin_cpu_supports("avx2"),
                          __builtin_cpu_supports("avx512f"));
#elif defined(__aarch64__)
    return batch_path_for(true, false, false);
#else
    return batch_path_for(false, false, false);
#endif
}
