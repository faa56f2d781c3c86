// How many small numbers are prime in 128-bit vectors (SSE2 on x86-64,
// Advanced SIMD on aarch64): eight numbers in the 16-bit lanes of a vector (small_prime_lanes.h).
#include "count_small_primes.h"

#ifdef NUMBERFILTERS_HAVE_128

#include "lanes_128.h"
#include "small_prime_lanes.h"

std::size_t count_small_primes_128(const std::uint16_t* numbers, std::size_t count)
{
    return small_prime_lanes::count<lanes_128::u16x8>(numbers, count);
}

#endif
