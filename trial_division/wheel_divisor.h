// Trial division over the wheel of 2, 3 and 5, shared by both number tests:
// once 2, 3 and 5 have been tried, only numbers prime to 30 can be the next
// prime factor, and those are eight in every thirty.
// trial_division/ holds the trial division both number tests share, its
// one-number and batch forms side by side: this wheel, the batched form
// without a division per number over the wheel of 210 (wheel_batch.h,
// wheel_210.h), the divisor lanes of the small-number checks, the inverses
// the batched form multiplies by and the floor square root.
#pragma once

#include <cstdint>

#include "stage_paths.h"

// Turn t of the wheel holds the eight candidates 30t + 7, 11, 13, 17, 19, 23,
// 29, 31, in increasing order; the turns together hold every number above 5
// that is prime to 30, each once.
inline constexpr std::uint32_t wheel_offsets[8] = {7, 11, 13, 17, 19, 23, 29, 31};

// The number of turns whose first candidate is at most `limit`.
constexpr std::uint32_t turns_through(std::uint32_t limit)
{
    return limit < 7 ? 0 : (limit - 7) / 30 + 1;
}

// The smallest candidate of the turns [first, end) that divides n, or 0 if
// none does. Needs n < 2^31 and every candidate of those turns below 2^16.
// Uses the vector path where the processor has one.
std::uint32_t wheel_divisor(std::uint32_t n, std::uint32_t first, std::uint32_t end);

// The same answers by integer division, on any processor.
std::uint32_t wheel_divisor_portable(std::uint32_t n, std::uint32_t first, std::uint32_t end);

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same answers with AVX2 and FMA vectors; call only where the processor
// has every feature of WHEEL_DIVISOR_AVX2_TARGET (form_targets.h).
std::uint32_t wheel_divisor_avx2(std::uint32_t n, std::uint32_t first, std::uint32_t end);
#endif
