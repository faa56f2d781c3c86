// How many of a batch of small numbers perfectfilter reports, many numbers
// side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "small_divisor_sum.h"
#include "vector_paths.h"

// How many of numbers[0, count) are reported by perfectfilter: n equal to the
// sum of its divisors below n, or n == 1. Each is below
// small_divisor_sum_limit (1024). 0 is not reported.
std::size_t count_small_perfect_portable(const std::uint16_t* numbers, std::size_t count);

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM
// The same with SSE2 vectors, sixteen numbers at a time.
std::size_t count_small_perfect_sse2(const std::uint16_t* numbers, std::size_t count);
#endif

// The same, with vectors where the build has them.
inline std::size_t count_small_perfect(const std::uint16_t* numbers, std::size_t count)
{
#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM
    return count_small_perfect_sse2(numbers, count);
#else
    return count_small_perfect_portable(numbers, count);
#endif
}
