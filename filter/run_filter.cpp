// The loop on the process's own standard input and standard output.
#include "filter.h"

#include "filter_loop.h"
#include "standard_streams.h"

int run_filter(number_test test, std::string_view report)
{
    return run_filter_on(test, report, set_up_standard_streams());
}
