// Reading and writing a file descriptor the way a filter must: interrupted
// calls are retried, and a descriptor left non-blocking is waited on.
#pragma once

#include <cstddef>

// Reads at most `size` bytes from `fd`. Returns the count read, 0 at the end
// of input, or -1 on an error.
std::ptrdiff_t read_descriptor(int fd, char* buffer, std::size_t size);

// Writes all `size` bytes to `fd`; returns false on an error.
bool write_descriptor(int fd, const char* data, std::size_t size);

// True when `fd` is an interactive terminal, where each line is to be shown
// at once.
bool is_terminal(int fd);
