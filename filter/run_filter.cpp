// The loop on the process's own standard input and standard output.
#include <unistd.h>

#include "byte_stream.h"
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

}  // namespace

int run_filter(number_test test, std::string_view report)
{
    use_binary_standard_streams();
    const byte_stream stream{
        read_standard_input,
        write_standard_output,
        nullptr,
        is_terminal(STDOUT_FILENO),  // on a terminal each line appears at once
    };
    return filter_stream(test, report, stream);
}
