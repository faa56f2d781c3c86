// The sum of the divisors below n for small n, every candidate at once.
#pragma once

#include <cstdint>

// The numbers below this have all their divisor pairs found among the
// candidates 2 to 32 (32 * 32 = 1024).
inline constexpr std::uint32_t small_divisor_sum_limit = 1024;

// The exact sum of the divisors of n below n itself, for 2 <= n < 1024.
std::uint32_t small_divisor_sum(std::uint32_t n);

// The same by integer division, on any processor.
std::uint32_t small_divisor_sum_portable(std::uint32_t n);

#if defined(__x86_64__) && !defined(NUMBERFILTERS_PORTABLE)
#define NUMBERFILTERS_HAVE_AVX2_SMALL_SUM 1
// The same with AVX2 and FMA vectors; call only where both exist.
std::uint32_t small_divisor_sum_avx2(std::uint32_t n);
#endif
