// Where the loop's bytes come from and where its report lines go: the
// process's descriptors in the programs, memory in the tests and fuzzers.
#pragma once

#include <cstddef>

struct byte_stream {
    // Reads at most `size` bytes into `buffer`. Returns the count read, 0 at
    // the end of input, or a negative value on a read error. May wait.
    std::ptrdiff_t (*read)(void* context, char* buffer, std::size_t size);
    // Writes all `size` bytes of `data`; returns false if that failed.
    bool (*write)(void* context, const char* data, std::size_t size);
    void* context;
    // True when every report line is to be written at once, each number
    // answered before the next is read (input typed at a terminal and
    // answered there); false when lines may be held until the next read
    // that may wait.
    bool line_at_once;
    // Hands the last `count` bytes read back to the input, where the input
    // can take them (a file: its offset moves back); does nothing where it
    // cannot (a pipe, a terminal). None: nothing is handed back.
    void (*give_back)(void* context, std::size_t count) = nullptr;
};
