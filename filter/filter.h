// The read-test-report loop that both programs run: each program hands it
// its number test and its report line, and returns its result as the exit status.
// filter/ holds the loop, the number reader, the text streams and the reading
// and writing of descriptors; no number test.
#pragma once

#include <cstdint>
#include <string_view>

// A number test answers yes or no for one number; it writes nothing and
// remembers nothing between calls.
using number_test = bool (*)(std::int32_t n);

// Reads decimal integers from standard input and writes `report` to standard
// output (each '\n' in it as a carriage return and line feed) for every number
// that `test` accepts, until a negative number has been read.
//
// Returns the exit status:
//   0  a negative number was read, or the input ended (also at a Ctrl-Z byte);
//   1  a character that no read can pass (neither white space, sign nor digit),
//      a read error, or a failed write.
int run_filter(number_test test, std::string_view report);
