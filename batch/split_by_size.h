// Splitting a batch by size for the counts: the small numbers gathered as
// 16-bit numbers for a count side by side in vector lanes, the large ones
// gathered for the tests that take them many at a time.
// batch/ holds this split, the part of testing a batch that both counts share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector_widths.h"

// How many numbers went each way.
struct split_sizes {
    std::size_t small;
    std::size_t large;
};

// The forms may write this many numbers past the batch's size, in each
// array: the most of any form. A vector form stores a whole vector where
// the next number gathered goes, which is never past the number's own place
// in the batch; so it writes at most its width less one past the batch's
// size, and the portable form, which writes each number where it may go
// before counting it, nothing.
inline constexpr std::size_t split_slack = 16;
inline constexpr std::size_t split_slack_portable = 0;
inline constexpr std::size_t split_slack_128 = 3;
inline constexpr std::size_t split_slack_avx2 = 7;
inline constexpr std::size_t split_slack_avx512 = 15;

// Gathers the numbers of numbers[0, size) below `limit` (at most 2^16) into
// `small`, in order, as 16-bit numbers, and the others into `large`, in
// order, only the odd ones if `odd_only`. Each array has room for size +
// split_slack numbers. Uses the vector form where the processor has it
// (processor_paths().split).
split_sizes split_by_size(const std::int32_t* numbers, std::size_t size, std::uint32_t limit, bool odd_only,
                          std::uint16_t* small, std::uint32_t* large);

// The same in plain integers: eight small numbers in a row, the common case
// of short numbers, go over together; the others go one by one, written to
// both arrays and counted in the one they belong to, with no branch each.
split_sizes split_by_size_portable(const std::int32_t* numbers, std::size_t size, std::uint32_t limit,
                                   bool odd_only, std::uint16_t* small, std::uint32_t* large);

#ifdef NUMBERFILTERS_HAVE_128
// The same in 128-bit vectors, four numbers at a time, each array's share
// moved to the front of a vector by a shuffle of bytes chosen by its mask;
// call only where the processor has every feature of LANES_128_TARGET
// (form_targets.h; on x86-64) or Advanced SIMD.
split_sizes split_by_size_128(const std::int32_t* numbers, std::size_t size, std::uint32_t limit, bool odd_only,
                              std::uint16_t* small, std::uint32_t* large);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same with AVX2, eight numbers at a time, each array's share moved to
// the front of a vector by a permutation of lanes chosen by its mask; call
// only where the processor has every feature of SPLIT_AVX2_TARGET.
split_sizes split_by_size_avx2(const std::int32_t* numbers, std::size_t size, std::uint32_t limit, bool odd_only,
                               std::uint16_t* small, std::uint32_t* large);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The same with AVX-512, sixteen numbers at a time, all small or all large
// and kept stored whole, and otherwise each array's share packed by its
// mask (VBMI2's compress of 16-bit lanes for the small ones); call only where the processor has every feature
// of SPLIT_AVX512_TARGET (form_targets.h).
split_sizes split_by_size_avx512(const std::int32_t* numbers, std::size_t size, std::uint32_t limit,
                                 bool odd_only, std::uint16_t* small, std::uint32_t* large);
#endif
