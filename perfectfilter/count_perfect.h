// The count of perfectfilter's test over a batch of plain numbers.
#pragma once

#include <cstddef>
#include <cstdint>

// How many of numbers[0, size) perfectfilter reports; each is 0 <= n < 2^31.
// The same answers as is_perfect, number by number.
std::size_t count_perfect(const std::int32_t* numbers, std::size_t size);
