// Standard output written as text, through a buffer.
#include "text_output.h"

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
