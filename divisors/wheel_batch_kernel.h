// The steps of the batched trial division that differ between the portable
// and the vector code: making the divisibility tests of a chunk's
// candidates, and striking out the numbers of a batch that one of them
// divides. The rest of the method, in wheel_batch.cpp, is the same for both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "odd_inverse.h"
#include "vector_paths.h"

// A step is handed at most this many candidates at once: the chunks of the
// method take up to 64 turns of the wheel.
inline constexpr std::uint32_t longest_chunk = 64;
inline constexpr std::size_t most_candidates = 8 * std::size_t{longest_chunk};

// The divisibility test of one odd candidate d, for numbers n < 2^32: d
// divides n exactly when n * inverse (mod 2^32) <= limit.
struct divisibility_test {
    std::uint32_t inverse;  // d's inverse modulo 2^32
    std::uint32_t limit;    // floor((2^32 - 1) / d)
};

// The test of candidate d is exact for every n < 2^32. Every candidate is
// odd: 3, 5, and 30t + offset, as 30t is even and every offset of the wheel
// is odd; so d has an inverse modulo 2^32. limit = floor((2^32 - 1) / d) is a plain
// 32-bit division, exact as integer division is; the multiples of d below
// 2^32 are d * k for k = 0 to limit. Multiplying by the inverse modulo 2^32
// sends d * k to k, so every multiple lands in [0, limit]; and as
// multiplying by an invertible number is a one-to-one map of [0, 2^32) onto
// itself, those limit + 1 multiples fill [0, limit] and no other number
// lands there. So n * inverse (mod 2^32) <= limit exactly when d divides n.
constexpr divisibility_test test_of(std::uint32_t d)
{
    return {inverse_mod_2_32(d), UINT32_MAX / d};
}

// Writes the tests of the candidates of the wheel's turns [first, end),
// eight a turn in the wheel's order, to tests[0, 8 * (end - first)): each
// is test_of(30 * turn + offset). The turns are at most 2184, so that every
// candidate is below 2^16.
using tests_maker = void (*)(std::uint32_t first, std::uint32_t end, divisibility_test* tests);

void make_wheel_tests_portable(std::uint32_t first, std::uint32_t end, divisibility_test* tests);

#ifdef NUMBERFILTERS_HAVE_AVX2
// Needs AVX2.
void make_wheel_tests_avx2(std::uint32_t first, std::uint32_t end, divisibility_test* tests);
#endif

// Sets to 0 each of numbers[0, count) that one of tests[0, candidates)
// finds divisible; leaves the others as they are. candidates is at most
// most_candidates.
using strike_kernel = void (*)(std::uint32_t* numbers, std::size_t count, const divisibility_test* tests,
                               std::size_t candidates);

void strike_divisible_portable(std::uint32_t* numbers, std::size_t count, const divisibility_test* tests,
                               std::size_t candidates);

#ifdef NUMBERFILTERS_HAVE_AVX2
// Needs AVX2.
void strike_divisible_avx2(std::uint32_t* numbers, std::size_t count, const divisibility_test* tests,
                           std::size_t candidates);
#endif
