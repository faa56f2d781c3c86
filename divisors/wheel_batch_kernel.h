// The step of the batched trial division that differs between the portable
// and the vector code: striking out the numbers of a batch that one of a run
// of candidates divides. The rest of the method, in wheel_batch.cpp, is the
// same for both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector_paths.h"

// A step is handed at most this many candidates at once: the chunks of the
// method take up to 64 turns of the wheel.
inline constexpr std::uint32_t longest_chunk = 64;
inline constexpr std::size_t most_candidates = 8 * std::size_t{longest_chunk};

// The divisibility test of one odd candidate d, for numbers n < 2^32: d
// divides n exactly when n * inverse (mod 2^32) <= limit (wheel_batch.cpp
// shows why).
struct divisibility_test {
    std::uint32_t inverse;  // d's inverse modulo 2^32
    std::uint32_t limit;    // floor((2^32 - 1) / d)
};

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
