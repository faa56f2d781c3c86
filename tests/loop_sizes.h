// The loop built with several input block and output buffer sizes, for the
// tests and fuzzers: the programs' own, one byte at a time with the smallest
// buffer a ready line fits in, the smallest blocks the quick paths run in
// (eight bytes for the quick run, nine for the block scan), and a few odd
// sizes, so that short inputs cross block and buffer edges at every offset.
#pragma once

#include <string_view>

#include "filter_stream.h"

using loop_function = int (*)(number_test test, std::string_view report, const byte_stream& stream);

struct loop_sizes {
    const char* name;
    loop_function run;
    std::size_t block;   // the input block size `run` was built with
    std::size_t buffer;  // and its output buffer size
};

template <std::size_t block, std::size_t buffer>
constexpr loop_sizes sizes_named(const char* name)
{
    return {name, filter_stream<block, buffer>, block, buffer};
}

inline constexpr loop_sizes all_loop_sizes[] = {
    sizes_named<input_block_size, output_buffer_size>("programs"),
    sizes_named<1, ready_line_room>("block_1_buffer_16"),
    sizes_named<8, ready_line_room + 1>("block_8_buffer_17"),
    sizes_named<9, ready_line_room>("block_9_buffer_16"),
    sizes_named<13, 23>("block_13_buffer_23"),
    sizes_named<31, 37>("block_31_buffer_37"),
    // 78 = 15 + 63, and 63 is a whole number of the lines "L", "Prime" and
    // "Perfect": after some lines the buffer has one byte less free than a
    // ready line needs, and must be written out. The block holds those
    // lines' numbers, so that no read writes the buffer out first.
    sizes_named<1024, 78>("block_1024_buffer_78"),
};
