// How many small numbers are prime, one at a time by integer division.
#include "count_small_primes.h"

std::size_t count_small_primes_portable(const std::uint16_t* numbers, std::size_t count)
{
    std::size_t primes = 0;
    for (std::size_t i = 0; i < count; ++i)
        primes += numbers[i] >= 2 && !has_small_divisor(numbers[i]);
    return primes;
}
