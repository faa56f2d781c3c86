// Primality of small numbers, every candidate divisor at once.
#pragma once

#include <cstdint>

#include "vector_widths.h"

// Below this, a composite number has a prime factor among 2 to 31.
inline constexpr std::uint32_t small_prime_limit = 37 * 37;

// Whether n has a divisor among 2, 3, 5 and 7 to 31 other than n itself.
bool has_small_divisor(std::uint32_t n);

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME
// Whether n is prime, for 2 <= n < 37 * 37, with SSE2 vectors.
bool is_small_prime_sse2(std::uint32_t n);
#endif

// Whether n is prime, for 2 <= n < 37 * 37.
inline bool is_small_prime(std::uint32_t n)
{
#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME
    return is_small_prime_sse2(n);
#else
    return !has_small_divisor(n);
#endif
}
