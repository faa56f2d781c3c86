// The block run's reader: the plain numbers at the start of a stretch of
// text, many at a time. Plain numbers are runs of one to ten digits with a
// value below 2^31, each ended by a space or a line feed (or a carriage
// return and line feed), with spaces and line feeds between them: the text
// that most inputs are made of. The reader classifies 32-byte windows at a
// time and takes every number that ends in a window at once; anything else
// (a sign, any other white space or carriage return, a Ctrl-Z, a longer
// number, one cut by the end of the text) it leaves to the number reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "window_classes.h"

// Takes the plain numbers at the start of [pos, end), where a read that has
// seen nothing yet begins, into numbers[0, capacity), and advances `pos`
// past the last one (and at times past the blanks after it). Returns how many
// it took; 0 when the text at `pos` is not a plain number that ends before
// `end`. Reads no byte at or past `end`.
std::size_t take_plain_numbers(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity);

// The same with the portable classification of windows.
std::size_t take_plain_numbers_portable(const char*& pos, const char* end, std::int32_t* numbers,
                                        std::size_t capacity);
