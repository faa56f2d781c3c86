// How many of a batch of small numbers are prime, many numbers side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "is_small_prime.h"
#include "stage_paths.h"

// How many of numbers[0, count) are prime; each is below small_prime_limit
// (37 * 37). 0 and 1 are not prime.
std::size_t count_small_primes_portable(const std::uint16_t* numbers, std::size_t count);

#ifdef NUMBERFILTERS_HAVE_128
// The same with 128-bit vectors, eight numbers at a time.
std::size_t count_small_primes_128(const std::uint16_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same with AVX2 vectors, sixteen numbers at a time; call only where the
// processor has every feature of SMALL_COUNTS_AVX2_TARGET (form_targets.h).
std::size_t count_small_primes_avx2(const std::uint16_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The same with AVX-512, 32 numbers at a time; call only where the
// processor has every feature of SMALL_COUNTS_AVX512_TARGET.
std::size_t count_small_primes_avx512(const std::uint16_t* numbers, std::size_t count);
#endif

// The same, with vectors where the build and the processor have them
// (processor_paths().small_counts).
inline std::size_t count_small_primes(const std::uint16_t* numbers, std::size_t count)
{
    switch (processor_paths().small_counts) {
#ifdef NUMBERFILTERS_HAVE_AVX512
    case small_count_path::avx512:
        return count_small_primes_avx512(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    case small_count_path::avx2:
        return count_small_primes_avx2(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_128
    case small_count_path::lanes_128:
        return count_small_primes_128(numbers, count);
#endif
    default:
        return count_small_primes_portable(numbers, count);
    }
}
