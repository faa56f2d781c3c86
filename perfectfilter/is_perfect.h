// The number test of perfectfilter.
// perfectfilter/ holds this test, its small-number sum and the entry point.
#pragma once

#include <cstdint>

// True when n equals the sum of its divisors below itself, taken modulo 2^32,
// and for n = 1; never for 0 or a negative number.
bool is_perfect(std::int32_t n);
