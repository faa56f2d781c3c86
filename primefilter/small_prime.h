// Primality of small numbers, every candidate divisor at once.
#pragma once

#include <cstdint>

// Below this, a composite number has a prime factor among 2 to 31.
inline constexpr std::uint32_t small_prime_limit = 37 * 37;

// Whether n has a divisor among 2, 3, 5 and 7 to 31 other than n itself.
bool has_small_divisor(std::uint32_t n);

// Whether n is prime, for 2 <= n < 37 * 37.
bool is_small_prime(std::uint32_t n);

#if defined(__x86_64__) && !defined(NUMBERFILTERS_PORTABLE)
#define NUMBERFILTERS_HAVE_AVX2_SMALL_PRIME 1
// The same with AVX2 and FMA vectors; call only where both exist.
bool is_small_prime_avx2(std::uint32_t n);
#endif
