// The loop's byte stream on the process's own standard input and output,
// through the descriptor layer.
#include "standard_streams.h"

#include <unistd.h>

#include "descriptors.h"

namespace {

std::ptrdiff_t read_standard_input(void*, char* buffer, std::size_t size)
{
    return read_descriptor(STDIN_FILENO, buffer, size);
}

bool write_standard_output(void*, const char* data, std::size_t size)
{
    return write_descriptor(STDOUT_FILENO, data, size);
}

void give_back_standard_input(void*, std::size_t count)
{
    give_back_descriptor(STDIN_FILENO, count);
}

}  // namespace

byte_stream set_up_standard_streams()
{
    use_binary_standard_streams();
    return byte_stream{
        read_standard_input,
        write_standard_output,
        nullptr,
        // Each line at once where someone types at a terminal and reads the
        // answers there. Where the input is a file or a pipe, a block's lines
        // go out together before the next read, which shows them as soon.
        is_terminal(STDOUT_FILENO) && is_terminal(STDIN_FILENO),
        give_back_standard_input,    // a file is left just past what the run took
    };
}
