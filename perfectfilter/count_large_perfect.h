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

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same with the first check in AVX2 vectors, four numbers at a time in
// doubles, in passes over a part of the batch; call only where the
// processor has every feature of FIRST_CHECK_AVX2_TARGET (form_targets.h).
std::size_t count_large_perfect_avx2(std::uint32_t* numbers, std::size_t count);
// The first check by itself, for the tests: kept[i] set where it cannot
// rule out numbers[i], for any count, in parts as count_large_perfect takes
// them.
void first_check_kept_avx2(const std::uint32_t* numbers, std::size_t count, bool* kept);
// The same count and check with one group of four taken through every step
// before the next, the order the AVX-512 form takes, so that the tests run
// that order too; and the check by itself, bit i set where it cannot rule
// out numbers[i], for count <= 4.
std::size_t count_large_perfect_avx2_groups(std::uint32_t* numbers, std::size_t count);
unsigned first_check_keeps_avx2(const std::uint32_t* numbers, std::size_t count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The same with the first check in AVX-512 vectors, eight numbers at a time
// in doubles; call only where the processor has every feature of
// FIRST_CHECK_AVX512_TARGET.
std::size_t count_large_perfect_avx512(std::uint32_t* numbers, std::size_t count);
// The first check by itself, for the tests: bit i set where it cannot rule
// out numbers[i], for count <= 8 numbers as count_large_perfect takes them.
unsigned first_check_keeps_avx512(const std::uint32_t* numbers, std::size_t count);
#endif
