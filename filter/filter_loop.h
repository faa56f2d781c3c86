// The whole read-test-report loop over any byte stream, with the sizes of
// its input block, output buffer and batch of numbers as parameters: the
// programs use input blocks of 256 KiB, output buffers of 64 KiB and
// batches of 4096 numbers, and the tests and fuzzers use tiny ones, so that
// short inputs cross every block, buffer and batch edge. The chain:
// run_filter (filter.h) calls run_filter_on with the standard streams and
// the programs' sizes; run_filter_on owns the block, buffer and batch
// arrays and hands them to filter_loop, the loop over given buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_stream.h"
#include "filter.h"
#include "text_input.h"
#include "text_output.h"

// The batch size of the programs: the most plain numbers tested at once.
inline constexpr std::size_t number_batch_size = 4096;

// The numbers read and not yet tested, in the order read, and the current
// number. Every number the loop reads goes into the batch (the block run's
// many at once, the number reader's one at a time, and for a read that
// yields none the current number again); the batch is counted by the test
// when it is full, before a read that may wait, and when the run ends.
struct number_batch {
    std::int32_t* numbers;  // room for `capacity` numbers, owned by the loop
    std::size_t capacity;   // at least 1; 1 where each line is to go out at once
    std::size_t size = 0;   // the numbers held
    std::int32_t current = 1;  // the last number read; a failed first read tests this starting value
};

// The batch size for `stream`: `batch_size`, or 1 where every line is to be
// written at once, so that each number is answered before the next is read.
constexpr std::size_t batch_size_for(const byte_stream& stream, std::size_t batch_size)
{
    return stream.line_at_once ? 1 : batch_size;
}

// The loop over `input` and `output`, which start empty, and `batch`, which
// starts with nothing held; returns the exit status documented at
// run_filter.
int filter_loop(number_test test, std::string_view report, const byte_stream& stream, text_input& input,
                text_output& output, number_batch batch);

// The run of run_filter on any byte stream, with an input block of
// `block_size` bytes, an output buffer of `buffer_size` bytes and batches of
// `batch_size` numbers, all on the stack; returns the exit status documented
// at run_filter.
template <std::size_t block_size = input_block_size, std::size_t buffer_size = output_buffer_size,
          std::size_t batch_size = number_batch_size>
int run_filter_on(number_test test, std::string_view report, const byte_stream& stream)
{
    static_assert(block_size >= 1, "a block holds at least one byte");
    static_assert(buffer_size >= ready_line_room, "the buffer holds at least one ready line");
    static_assert(batch_size >= 1, "a batch holds at least one number");
    char block[block_size];
    char buffer[buffer_size];
    std::int32_t numbers[batch_size];
    text_input input{block, block_size};
    text_output output{buffer, buffer_size};
    return filter_loop(test, report, stream, input, output, number_batch{numbers, batch_size_for(stream, batch_size)});
}
