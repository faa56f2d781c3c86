// How many of a batch of small numbers perfectfilter reports, many numbers
// side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "small_divisor_sum.h"
#include "stage_paths.h"

// How many of numbers[0, count) are reported by perfectfilter: n equal to the
// sum of its divisors below n, or n == 1. Each is below
// small_divisor_sum_limit (1024). 0 is not reported.
std::size_t count_small_perfect_portable(const std::uint16_t* numbers, std::size_t count);

#ifdef NUMBERFILTERS_HAVE_128
// The same with 128-bit vectors, eight numbers at a time.
std::size_t count_small_perfect_128(const std::uint16_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same with AVX2 vectors, sixteen numbers at a time; call only where the
// processor has every feature of SMALL_COUNTS_AVX2_TARGET (form_targets.h).
std::size_t count_small_perfect_avx2(const std::uint16_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The same with AVX-512, 32 numbers at a time; call only where the
// processor has every feature of SMALL_COUNTS_AVX512_TARGET.
std::size_t count_small_perfect_avx512(const std::uint16_t* numbers, std::size_t count);
#endif

// The same, with vectors where the build and the processor have them
// (processor_paths().small_counts).
inline std::size_t count_small_perfect(const std::uint16_t* numbers, std::size_t count)
{
    switch (processor_paths().small_counts) {
#ifdef NUMBERFILTERS_HAVE_AVX512
    case small_count_path::avx512:
        return count_small_perfect_avx512(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    case small_count_path::avx2:
        return count_small_perfect_avx2(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_128
    case small_count_path::lanes_128:
        return count_small_perfect_128(numbers, count);
#endif
    default:
        return count_small_perfect_portable(numbers, count);
    }
}
