// How many small numbers are prime, with SSE2: eight numbers in the 16-bit
// lanes of a vector (small_prime_lanes.h).
#include "count_small_primes.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME

#include "small_prime_lanes.h"

std::size_t count_small_primes_sse2(const std::uint16_t* numbers, std::size_t count)
{
    return small_prime_lanes::count<lanes_of_8>(numbers, count);
}

#endif
