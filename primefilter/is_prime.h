// The number test of primefilter.
// primefilter/ holds this test and its count over a batch (count_primes.h),
// the check of small numbers and its count (is_small_prime.h,
// count_small_primes.h), and the entry point.
#pragma once

#include <cstdint>

// True when n is prime; 1, 0 and every negative number are not.
bool is_prime(std::int32_t n);
