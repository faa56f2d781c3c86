// The count of either test over a batch, said once: the batch split by size
// (split_by_size) into the small numbers, counted many side by side, and
// the large ones, counted by the test's own batched form, part by part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "split_by_size.h"

// The most numbers split and counted at once: the programs' batch
// (number_batch_size, filter_loop.h; tests/counts_test.cpp checks that the
// two agree), so that a batch from the loop is one part, one split and then
// the two counts, with its scratch on the stack.
inline constexpr std::size_t split_part_size = 4096;

// How many of numbers[0, size) (each 0 <= n < 2^31) are counted: those
// below `limit` by count_small(small, count), the others (the odd ones
// only, if `odd_only`) by count_large(large, count), which may change
// `large`. The scratch of one part: filled, counted and dropped.
template <typename CountSmall, typename CountLarge>
std::size_t split_and_count(const std::int32_t* numbers, std::size_t size, std::uint32_t limit, bool odd_only,
                            CountSmall count_small, CountLarge count_large)
{
    std::uint16_t small[split_part_size + split_slack];
    std::uint32_t large[split_part_size + split_slack];
    std::size_t counted = 0;
    for (std::size_t first = 0; first < size; first += split_part_size) {
        const std::size_t count = size - first < split_part_size ? size - first : split_part_size;
        const split_sizes split = split_by_size(numbers + first, count, limit, odd_only, small, large);
        counted += count_small(small, split.small) + count_large(large, split.large);
    }
    return counted;
}
