// The number test of primefilter.
// primefilter/ holds this test, its small-number check and the entry point.
#pragma once

#include <cstdint>

// True when n is prime; 1, 0 and every negative number are not.
bool is_prime(std::int32_t n);
