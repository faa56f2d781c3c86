// The whole read-test-report loop over any byte stream, with the sizes of
// its input block and output buffer as parameters: the programs use 64 KiB
// each, and the tests and fuzzers use tiny ones, so that short inputs cross
// every block and buffer edge.
#pragma once

#include <cstddef>
#include <string_view>

#include "byte_stream.h"
#include "filter.h"
#include "text_input.h"
#include "text_output.h"

// The loop over `input` and `output`, which start empty; returns the exit
// status documented at run_filter.
int filter_loop(number_test test, std::string_view report, const byte_stream& stream, text_input& input,
                text_output& output);

// The loop with an input block of `block_size` bytes and an output buffer of
// `buffer_size` bytes; returns the exit status documented at run_filter.
template <std::size_t block_size = input_block_size, std::size_t buffer_size = output_buffer_size>
int filter_stream(number_test test, std::string_view report, const byte_stream& stream)
{
    static_assert(block_size >= 1, "a block holds at least one byte");
    static_assert(buffer_size >= ready_line_room, "the buffer holds at least one ready line");
    char block[block_size];
    char buffer[buffer_size];
    text_input input{block, block_size};
    text_output output{buffer, buffer_size};
    return filter_loop(test, report, stream, input, output);
}
