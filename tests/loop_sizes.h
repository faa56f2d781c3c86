// The loop built with several input block, output buffer and batch sizes,
// for the tests and fuzzers: the programs' own, one byte at a time with the
// smallest buffer a ready line fits in, blocks around the block run's window
// (it reads 40 bytes where it can, and copies fewer), the smallest block the
// number reader's block scan runs in, batches of one number and a few, and
// odd sizes, so that short inputs cross block, buffer and batch edges at
// every offset.
#pragma once

#include <string_view>

#include "filter_loop.h"

using loop_function = int (*)(number_test test, std::string_view report, const byte_stream& stream);

struct loop_sizes {
    const char* name;
    loop_function run;
    std::size_t block;   // the input block size `run` was built with
    std::size_t buffer;  // its output buffer size
    std::size_t batch;   // and its batch size
};

template <std::size_t block, std::size_t buffer, std::size_t batch>
constexpr loop_sizes sizes_named(const char* name)
{
    return {name, run_filter_on<block, buffer, batch>, block, buffer, batch};
}

inline constexpr loop_sizes all_loop_sizes[] = {
    sizes_named<input_block_size, output_buffer_size, number_batch_size>("programs"),
    sizes_named<1, ready_line_room, 1>("block_1_buffer_16_batch_1"),
    sizes_named<8, ready_line_room + 1, 2>("block_8_buffer_17_batch_2"),
    sizes_named<9, ready_line_room, 3>("block_9_buffer_16_batch_3"),
    sizes_named<13, 23, 5>("block_13_buffer_23_batch_5"),
    sizes_named<31, 37, 16>("block_31_buffer_37_batch_16"),
    sizes_named<39, 23, 7>("block_39_buffer_23_batch_7"),
    sizes_named<40, 37, 15>("block_40_buffer_37_batch_15"),
    sizes_named<71, 16, 17>("block_71_buffer_16_batch_17"),
    // 78 = 15 + 63, and 63 is a whole number of the lines "L", "Prime" and
    // "Perfect": after some lines the buffer has one byte less free than a
    // ready line needs, and must be written out. The block holds those
    // lines' numbers, so that no read writes the buffer out first.
    sizes_named<1024, 78, number_batch_size>("block_1024_buffer_78"),
    sizes_named<1024, 78, 4>("block_1024_buffer_78_batch_4"),
};
