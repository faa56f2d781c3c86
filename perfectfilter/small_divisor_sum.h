// The sum of the divisors below n for small n, every candidate at once.
#pragma once

#include <cstdint>

#include "vector_widths.h"

// The numbers below this have all their divisor pairs found among the
// candidates 2 to 32 (32 * 32 = 1024).
inline constexpr std::uint32_t small_divisor_sum_limit = 1024;

// The same by integer division, on any processor.
std::uint32_t small_divisor_sum_portable(std::uint32_t n);

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM
// The same with SSE2 vectors.
std::uint32_t small_divisor_sum_sse2(std::uint32_t n);
#endif

// The exact sum of the divisors of n below n itself, for 2 <= n < 1024.
inline std::uint32_t small_divisor_sum(std::uint32_t n)
{
#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM
    return small_divisor_sum_sse2(n);
#else
    return small_divisor_sum_portable(n);
#endif
}
