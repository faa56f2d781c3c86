// Counting a batch of small numbers many side by side: a test marks the
// 16-bit lanes of its numbers in the compiler's generic vectors, of any
// width, and the marks are added up lane by lane. The vector counts of both
// tests are built on this, each instruction set's file naming its width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hidden_constants.h"

// Sixteen 16-bit lanes, an AVX2 vector: the width of the AVX2 counts (the
// 128-bit ones count in lanes_128::u16x8).
using u16x16 = std::uint16_t __attribute__((vector_size(32)));

// How many of numbers[0, count) `mark` marks: mark(n, marks) sets all ones
// in the lanes of the vector n (of type V, 16-bit lanes) to count and zero
// in the others, and zero for the number 0, which pads the tail: that is
// copied into a vector of zeros, so nothing past the end is read.
template <typename V, typename Mark>
[[gnu::always_inline]] inline std::size_t count_marked(const std::uint16_t* numbers, std::size_t count, Mark mark)
{
    constexpr std::size_t lanes = sizeof(V) / sizeof(std::uint16_t);
    std::size_t counted = 0;
    V total{};  // per lane, how many marked: a mark of all ones subtracted adds 1
    unsigned in_total = 0;
    auto add = [&](const V& n) {
        V marks;
        mark(n, marks);
        total -= marks;
        if (++in_total == 0xffff) {  // before a lane's count could wrap
            for (std::size_t j = 0; j < lanes; ++j)
                counted += total[j];
            total = V{};
            in_total = 0;
        }
    };
    std::size_t i = 0;
    for (; count - i >= lanes; i += lanes) {
        V n;
        std::memcpy(&n, numbers + i, sizeof n);
        add(n);
    }
    if (i < count) {
        V n{};
        std::memcpy(&n, numbers + i, (count - i) * sizeof(std::uint16_t));
        add(n);
    }
    for (std::size_t j = 0; j < lanes; ++j)
        counted += total[j];
    return counted;
}
