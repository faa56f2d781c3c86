// Sorting a batch for the counts: the small numbers gathered for a count
// side by side in vector lanes, the others handed on one by one.
#pragma once

#include <cstddef>
#include <cstdint>

// Gathers the numbers of numbers[0, size) below `limit` (at most 2^16) into
// `small`, in order, as 16-bit numbers, and hands each other number to
// `other`; returns how many it gathered. Eight small numbers in a row, the
// common case of short numbers, go over together, with no branch each.
template <std::uint32_t limit, typename Other>
std::size_t gather_small(const std::int32_t* numbers, std::size_t size, std::uint16_t* small, Other&& other)
{
    static_assert(limit <= 65536, "small numbers fit in 16 bits");
    std::size_t gathered = 0;
    auto sort_one = [&](std::int32_t number) {
        const auto n = static_cast<std::uint32_t>(number);
        if (n < limit)
            small[gathered++] = static_cast<std::uint16_t>(n);
        else
            other(n);
    };
    std::size_t i = 0;
    for (; size - i >= 8; i += 8) {
        bool all_small = true;
        for (std::size_t j = 0; j < 8; ++j)
            all_small &= static_cast<std::uint32_t>(numbers[i + j]) < limit;
        if (all_small) {
            for (std::size_t j = 0; j < 8; ++j)
                small[gathered + j] = static_cast<std::uint16_t>(numbers[i + j]);
            gathered += 8;
        } else {
            for (std::size_t j = 0; j < 8; ++j)
                sort_one(numbers[i + j]);
        }
    }
    for (; i < size; ++i)
        sort_one(numbers[i]);
    return gathered;
}
