// The loop on the process's own standard input and standard output.
#include <unistd.h>

#include "descriptors.h"
#include "filter_stream.h"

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

byte_stream standard_stream()
{
    use_binary_standard_streams();
    return byte_stream{
        read_standard_input,
        write_standard_output,
        nullptr,
        is_terminal(STDOUT_FILENO),  // on a terminal each line appears at once
        give_back_standard_input,    // a file is left just past what the run took
    };
}

int run_filter(number_test test, std::string_view report)
{
    return filter_stream(test, report, standard_stream());
}
