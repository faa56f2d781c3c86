// A byte stream written as text, through a buffer.
#include "text_output.h"

#include <cstring>

bool flush(text_output& output, const byte_stream& stream)
{
    if (output.used == 0)
        return true;
    const std::size_t size = output.used;
    output.used = 0;
    return stream.write(stream.context, output.buffer, size);
}

bool put_text(text_output& output, const byte_stream& stream, std::string_view text)
{
    for (const char c : text) {
        if (output.buffer_size - output.used < 2 && !flush(output, stream))
            return false;
        if (c == '\n')
            output.buffer[output.used++] = '\r';
        output.buffer[output.used++] = c;
    }
    return stream.line_at_once ? flush(output, stream) : keep_room(output, stream);
}

ready_line make_ready_line(std::string_view text)
{
    ready_line line{};
    for (const char c : text) {
        if (line.size + 2 > ready_line_room)
            return ready_line{};
        if (c == '\n')
            line.text[line.size++] = '\r';
        line.text[line.size++] = c;
    }
    return line;
}

bool put_lines(text_output& output, const byte_stream& stream, const ready_line& line, std::size_t count)
{
    while (count > 0) {
        // As many lines as the free room holds; the invariant leaves room
        // for at least one.
        char* const out = output.buffer + output.used;
        const std::size_t room = (output.buffer_size - output.used) / line.size;
        const std::size_t lines = count < room ? count : room;
        const std::size_t size = lines * line.size;
        // One line, then the lines written so far copied after themselves,
        // doubling each time.
        std::memcpy(out, line.text, line.size);
        for (std::size_t done = line.size; done < size; done *= 2)
            std::memcpy(out + done, out, done < size - done ? done : size - done);
        output.used += size;
        count -= lines;
        if (!keep_room(output, stream))
            return false;
    }
    return !stream.line_at_once || flush(output, stream);
}
