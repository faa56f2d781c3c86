// The count of primefilter's test over a batch of plain numbers.
#pragma once

#include <cstddef>
#include <cstdint>

// How many of numbers[0, size) are prime; each is 0 <= n < 2^31. The same
// answers as is_prime, number by number.
std::size_t count_primes(const std::int32_t* numbers, std::size_t size);
