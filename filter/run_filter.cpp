// The loop on the process's own standard input and standard output.
#include "filter.h"

#include "filter_stream.h"
#include "standard_streams.h"

int run_filter(number_test test, std::string_view report)
{
    return filter_stream(test, report, set_up_standard_streams());
}
