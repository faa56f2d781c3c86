// perfectfilter's first check of a large number, many numbers at a time:
// the divisor sum's check of the factoring before any trial division (2, 3
// and 5 divided out, the bound from the candidates 7 onward), which rules
// out nearly every number. The numbers it cannot rule out go to is_perfect.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stage_paths.h"

// How many of numbers[0, count) perfectfilter reports; each is at least
// 1024 (below 2^31, or any value from 2^31 up, which stands for a negative
// number and is not reported). Rules out what the first check can for many
// numbers side by side, and asks is_perfect about the rest. numbers is
// scratch: its contents may be changed.
std::size_t count_large_perfect(std::uint32_t* numbers, std::size_t count);

// The same, asking is_perfect about every number.
std::size_t count_large_perfect_portable(std::uint32_t* numbers, std::size_t count);

// Each vector form's count and the check by itself, for the tests: kept[i]
// set where the check cannot rule out numbers[i], for any count, in parts
// as the count takes them.
#ifdef NUMBERFILTERS_HAVE_128
// The first check in 128-bit vectors, four numbers to a group; call only
// where the processor has every feature of LANES_128_TARGET (form_targets.h)
// on x86-64, or on aarch64.
std::size_t count_large_perfect_128(std::uint32_t* numbers, std::size_t count);
void first_check_kept_128(const std::uint32_t* numbers, std::size_t count, bool* kept);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// The first check in AVX2 vectors, four numbers to a group; call only where
// the processor has every feature of FIRST_CHECK_AVX2_TARGET.
std::size_t count_large_perfect_avx2(std::uint32_t* numbers, std::size_t count);
void first_check_kept_avx2(const std::uint32_t* numbers, std::size_t count, bool* kept);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The first check in AVX-512 vectors, sixteen numbers to a group; call only
// where the processor has every feature of FIRST_CHECK_AVX512_TARGET.
std::size_t count_large_perfect_avx512(std::uint32_t* numbers, std::size_t count);
void first_check_kept_avx512(const std::uint32_t* numbers, std::size_t count, bool* kept);
#endif
