// How many small numbers are prime, with AVX2: sixteen numbers in the 16-bit
// lanes of a vector (small_prime_lanes.h), all of it compiled for AVX2 here.
#include "count_small_primes.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include "small_prime_lanes.h"

#define THIS_FORM COMPILED_FOR(SMALL_COUNTS_AVX2_TARGET)

namespace {

THIS_FORM __attribute__((flatten)) std::size_t count_avx2(const std::uint16_t* numbers, std::size_t count)
{
    return small_prime_lanes::count<u16x16>(numbers, count);
}

}  // namespace

std::size_t count_small_primes_avx2(const std::uint16_t* numbers, std::size_t count)
{
    return count_avx2(numbers, count);
}

#endif
