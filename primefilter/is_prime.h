// The number test of primefilter.
#pragma once

#include <cstdint>

// True when n is prime; 1, 0 and every negative number are not.
bool is_prime(std::int32_t n);
