// Trial division of a whole batch of numbers at once over the wheel's
// candidates, with no division instruction per number: each candidate's
// test (its inverse modulo 2^32, and the threshold of its octave) is made
// once for the batch, and then costs one multiplication per number and
// candidate, with one unsigned minimum in the vector forms (and one
// comparison for each run of candidates of one octave) or one comparison in
// the portable form (wheel_batch_kernel.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "stage_paths.h"

// How many of numbers[0, count) have no divisor among 3, 5, 7 and the
// candidates of the wheel of 210 (11 onward, wheel_210.h) up to their square
// root. Each number n is odd, with 37 * 37 <= n < 2^31. numbers is scratch:
// its contents and order may be changed. So for such numbers this counts the
// primes.
// Uses the widest vector path the processor has (processor_paths().wheel_batch).
std::size_t count_large_primes(std::uint32_t* numbers, std::size_t count);

// The same count with plain integer multiplications, on any processor.
std::size_t count_large_primes_portable(std::uint32_t* numbers, std::size_t count);

#ifdef NUMBERFILTERS_HAVE_128
// The same count with 128-bit vectors; call only where the processor has
// every feature of LANES_128_TARGET (x86-64) or on aarch64.
std::size_t count_large_primes_128(std::uint32_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same count with AVX2 vectors; call only where the processor has every
// feature of WHEEL_BATCH_AVX2_TARGET (form_targets.h).
std::size_t count_large_primes_avx2(std::uint32_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The same count with AVX-512 vectors; call only where the processor has
// every feature of WHEEL_BATCH_AVX512_TARGET.
std::size_t count_large_primes_avx512(std::uint32_t* numbers, std::size_t count);
#endif
