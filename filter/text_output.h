// Standard output written as text: report lines gather in a fixed buffer,
// with each line end written as a carriage return and line feed.
#pragma once

#include <cstddef>
#include <string_view>

#include "byte_stream.h"

inline constexpr std::size_t output_buffer_size = 64 * 1024;

struct text_output {
    char buffer[output_buffer_size];
    std::size_t used = 0;
};

// Writes out everything held; returns false if the write failed. Nothing
// held means nothing is written, so this cannot fail then.
bool flush(text_output& output, const byte_stream& stream);

// Appends `text`, each '\n' in it as "\r\n"; writes the buffer out when it is
// full, and at once when the stream wants every line at once. Returns false
// if a write failed.
bool put_text(text_output& output, const byte_stream& stream, std::string_view text);

// A report line made ready once: its text with each '\n' as "\r\n", in room
// of a fixed size so that it can always be copied whole in one move. `size`
// is 0 when the line does not fit; such a report goes through put_text.
inline constexpr std::size_t ready_line_room = 16;

struct ready_line {
    char text[ready_line_room];
    std::size_t size;
};

ready_line make_ready_line(std::string_view text);
