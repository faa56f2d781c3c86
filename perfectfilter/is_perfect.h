// The number test of perfectfilter.
// perfectfilter/ holds this test and its count over a batch (count_perfect.h),
// the divisor sum of large numbers and its first check many at a time
// (divisor_sum.h, count_large_perfect.h), the divisor sum of small numbers and its
// count (small_divisor_sum.h, count_small_perfect.h), and the entry point.
#pragma once

#include <cstdint>

// True when n equals the sum of its divisors below itself, taken modulo 2^32,
// and for n = 1; never for 0 or a negative number.
bool is_perfect(std::int32_t n);
