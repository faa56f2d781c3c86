// A byte stream (standard input, in the programs) read as text in blocks,
// with a Ctrl-Z byte ending the input. The readers drop the carriage
// returns themselves.
#pragma once

#include <cstddef>

#include "byte_stream.h"

// The block size of the programs: a quarter of the bytes at 64 KiB would
// cost four times the reads, each with the kernel's own work around its
// copy, and four times the loop's turns; past 256 KiB the block no longer
// stays near the processor beside the batches (bench/RECORD.md).
inline constexpr std::size_t input_block_size = 256 * 1024;

struct text_input {
    char* block;             // room for block_size bytes, owned by the loop
    std::size_t block_size;  // at least 1
    const char* pos = block;  // the next byte to scan
    const char* end = block;  // one past the last byte of the block
    const char* read_end = block;  // one past the last byte read, Ctrl-Z and all
    bool ended = false;       // no more bytes will come: end of input or a Ctrl-Z
};

enum class refill_result { data, ended, failed };

// Replaces the (fully scanned) block with the next bytes of the stream, with
// everything from a Ctrl-Z on cut off. Waits for input if needed; never
// returns `data` with an empty block.
refill_result refill(text_input& input, const byte_stream& stream);
