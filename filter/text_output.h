// A byte stream (standard output, in the programs) written as text: report
// lines gather in a buffer, with each line end written as a carriage return
// and line feed.
#pragma once

#include <cstddef>
#include <string_view>

#include "byte_stream.h"

// The buffer size of the programs.
inline constexpr std::size_t output_buffer_size = 64 * 1024;

// A report line made ready once: its text with each '\n' as "\r\n", in room
// of a fixed size so that it can always be copied whole in one move. `size`
// is 0 when the line does not fit; such a report goes through put_text.
inline constexpr std::size_t ready_line_room = 16;

struct ready_line {
    char text[ready_line_room];
    std::size_t size;
};

ready_line make_ready_line(std::string_view text);

// The buffer keeps one invariant: after every write into it, at least
// ready_line_room bytes are free. A writer that leaves less free writes the
// buffer out before it returns. So a ready line always fits, with no check
// first.
struct text_output {
    char* buffer;             // room for buffer_size bytes, owned by the loop
    std::size_t buffer_size;  // at least ready_line_room
    std::size_t used = 0;
};

// Writes out everything held; returns false if the write failed. Nothing
// held means nothing is written, so this cannot fail then.
bool flush(text_output& output, const byte_stream& stream);

// Keeps the invariant after a write: writes the buffer out if fewer than
// ready_line_room bytes are free. Returns false if that write failed.
inline bool keep_room(text_output& output, const byte_stream& stream)
{
    return output.buffer_size - output.used >= ready_line_room || flush(output, stream);
}

// Appends `text`, each '\n' in it as "\r\n"; a text longer than the buffer
// goes out in parts. Writes the buffer out at once when the stream wants
// every line at once, and otherwise as the invariant needs. Returns false if
// a write failed.
bool put_text(text_output& output, const byte_stream& stream, std::string_view text);

// Appends the ready line `count` times (its size is not 0), writing the
// buffer out whenever it fills, and keeps the invariant; then writes it out
// at once when the stream wants every line at once. Returns false if a
// write failed.
bool put_lines(text_output& output, const byte_stream& stream, const ready_line& line, std::size_t count);
