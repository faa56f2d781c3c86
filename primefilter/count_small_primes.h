// How many of a batch of small numbers are prime, many numbers side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "small_prime.h"
#include "vector_paths.h"

// How many of numbers[0, count) are prime; each is below small_prime_limit
// (37 * 37). 0 and 1 are not prime.
std::size_t count_small_primes_portable(const std::uint16_t* numbers, std::size_t count);

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME
// The same with SSE2 vectors, sixteen numbers at a time.
std::size_t count_small_primes_sse2(const std::uint16_t* numbers, std::size_t count);
#endif

// The same, with vectors where the build has them.
inline std::size_t count_small_primes(const std::uint16_t* numbers, std::size_t count)
{
#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME
    return count_small_primes_sse2(numbers, count);
#else
    return count_small_primes_portable(numbers, count);
#endif
}
