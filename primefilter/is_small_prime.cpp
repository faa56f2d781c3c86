// Primality of small numbers: trial division by 2, 3, 5 and the first turn
// of the wheel, 7 to 31, all at once.
#include "is_small_prime.h"

bool has_small_divisor(std::uint32_t n)
{
    // No branch for each candidate: with constant divisors every test is a
    // multiplication, and all of them are combined at the end.
    auto divides = [n](std::uint32_t d) { return (n % d == 0) & (n != d); };
    return divides(2) | divides(3) | divides(5) | divides(7) | divides(11) | divides(13) | divides(17) |
           divides(19) | divides(23) | divides(29) | divides(31);
}
