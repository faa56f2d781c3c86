// The steps of the batched trial division that differ between the portable
// and the vector code: making the inverses of a chunk's candidates, and
// striking out the numbers of a batch that one of them divides. The rest of
// the method, in wheel_batch.cpp, is the same for every form, and so is the
// test each form makes, the octave test below.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "odd_inverse.h"
#include "vector_widths.h"
#include "wheel_210.h"

// The method takes the wheel's candidates (wheel_210.h) in rows of eight:
// row r is candidates 8r to 8r + 7, and as a turn's 48 are six rows, a row
// lies within one turn, as residues 8(r mod 6) to 8(r mod 6) + 7 of turn
// r / 6. A step is handed at most this many candidates at once: the chunks
// of the method take up to 64 rows (the first, 3, 5, 7 and row 0, eleven).
inline constexpr std::uint32_t row_size = 8;
inline constexpr std::uint32_t rows_a_turn = 6;
inline constexpr std::uint32_t longest_chunk = 64;
inline constexpr std::size_t most_candidates = row_size * std::size_t{longest_chunk};

// The octave test. For an odd candidate d with 2^k < d < 2^(k+1) and any
// n < 2^31: d divides n exactly when n * inverse(d) (mod 2^32) < 2^(31-k).
//
// Why. Multiplying by d's inverse modulo 2^32 is a one-to-one map of
// [0, 2^32) onto itself that sends d * q to q. The multiples of d below 2^31
// are d * q for q = 0 to L0 = floor((2^31 - 1) / d), so they land on
// [0, L0]; the multiples below 2^32, for q = 0 to L1 = floor((2^32 - 1) / d),
// fill [0, L1], and no other number lands there. So for n < 2^31, every
// limit L with L0 <= L <= L1 gives: n * inverse <= L exactly when d divides
// n (a multiple lands at most at L0; a non-multiple lands above L1). And
// L = 2^(31-k) - 1 is such a limit: d > 2^k gives (2^31 - 1) / d < 2^(31-k),
// so L0 <= 2^(31-k) - 1; d <= 2^(k+1) - 1 gives d * 2^(31-k) <= 2^32 -
// 2^(31-k) <= 2^32 - 1, so L1 >= 2^(31-k).
//
// So every candidate of one octave shares the threshold 2^(31-k), and some
// candidate of a run within one octave divides n exactly when the least of
// n * inverse over the run is below it: one multiplication and one unsigned
// minimum per candidate and number, one comparison per run. No candidate is
// a power of two (they are odd and at least 3), so each lies strictly inside
// one octave. A struck number, 0, stays struck: 0 * inverse = 0.
struct octave_run {
    std::uint32_t end;        // the run is the candidates [end of the run before, end)
    std::uint32_t threshold;  // 2^(31 - k) for the run's octave, 2^k < d < 2^(k+1)
};

// The threshold 2^(31-k) of candidate d's octave, for odd d >= 3 of k + 1
// bits.
constexpr std::uint32_t octave_threshold(std::uint32_t d)
{
    return std::uint32_t{1} << (32 - std::bit_width(d));
}

// A chunk's candidates, below 2^16, lie in at most 15 octaves.
inline constexpr std::size_t most_runs = 16;

// Writes the inverses modulo 2^32 of the candidates of the wheel's rows
// [first, end), in the wheel's order, to inverses[0, 8 * (end - first)):
// each is inverse_mod_2_32(wheel_210_candidate(k)). The rows end at most at
// 1872, the first of turn 312, so that every candidate is below 2^16 (turn
// 311's last is 210 * 311 + 211 = 65521).
inline constexpr std::uint32_t rows_below_2_16 = 312 * rows_a_turn;

using inverses_maker = void (*)(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses);

void make_wheel_inverses_portable(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses);

#ifdef NUMBERFILTERS_HAVE_128
// Needs SSE4.1 on x86-64.
void make_wheel_inverses_128(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// Needs AVX2.
void make_wheel_inverses_avx2(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses);
#endif

// Sets to 0 each of numbers[0, count), all below 2^31, that a candidate
// divides by the octave test, and leaves the others as they are. The
// candidates are given by their inverses[0, runs[run_count - 1].end), in
// runs[0, run_count) of one octave each; there are at most most_candidates
// of them and at most most_runs runs.
using strike_kernel = void (*)(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses,
                               const octave_run* runs, std::size_t run_count);

void strike_divisible_portable(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses,
                               const octave_run* runs, std::size_t run_count);

#ifdef NUMBERFILTERS_HAVE_128
// Needs SSE4.1 on x86-64.
void strike_divisible_128(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses,
                          const octave_run* runs, std::size_t run_count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// Needs AVX2.
void strike_divisible_avx2(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses,
                           const octave_run* runs, std::size_t run_count);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// Needs AVX-512 F.
void strike_divisible_avx512(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses,
                             const octave_run* runs, std::size_t run_count);
#endif
