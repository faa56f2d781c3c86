// The whole read-test-report loop over any byte stream: run_filter runs it
// on the process's descriptors, the tests and fuzzers on memory.
#pragma once

#include <string_view>

#include "byte_stream.h"
#include "filter.h"

// Returns the exit status documented at run_filter.
int filter_stream(number_test test, std::string_view report, const byte_stream& stream);
