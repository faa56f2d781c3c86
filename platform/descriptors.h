// Reading and writing a file descriptor the way a filter must, and what the
// loop needs to know about its standard streams. The platform's own code
// lives behind these functions: descriptors.cpp on POSIX systems (interrupted
// calls are retried, a descriptor left non-blocking is waited on),
// descriptors_windows.cpp on Windows.
// platform/ holds the platform's I/O calls, these alone: the loop's byte
// stream over the standard streams is the loop's (filter/standard_streams.h).
#pragma once

#include <cstddef>

// Reads at most `size` bytes from `fd`. Returns the count read, 0 at the end
// of input, or -1 on an error.
std::ptrdiff_t read_descriptor(int fd, char* buffer, std::size_t size);

// Writes all `size` bytes to `fd`; returns false on an error.
bool write_descriptor(int fd, const char* data, std::size_t size);

// Moves the offset of `fd` back by `count` bytes, where it has one (a file),
// so that the bytes read but not used are read again by the next reader of
// the same open file. Does nothing to a pipe or a terminal, and a move that
// fails is no failure of the run.
void give_back_descriptor(int fd, std::size_t count);

// True when fd is an interactive terminal: a tty on POSIX, a real console on
// Windows (GetConsoleMode on the handle), so that each line is shown at once.
bool is_terminal(int fd);

// Makes standard input and standard output carry bytes unchanged. On Windows
// the C runtime's text mode would turn every line feed written into a
// carriage return and line feed, and end input at a Ctrl-Z, which the loop
// does itself; on POSIX there is nothing to do. Called once, before the loop.
void use_binary_standard_streams();
