// The count of primefilter's test over a batch: the numbers sorted by size
// into the small-number check, with many side by side, and the batched trial
// division of the wheel for the large odd numbers.
#include "count_primes.h"

#include "count_small_primes.h"
#include "small_prime.h"
#include "wheel_batch.h"

std::size_t count_primes(const std::int32_t* numbers, std::size_t size)
{
    // The scratch of one part of the batch: filled, counted and dropped.
    constexpr std::size_t part = 4096;
    std::uint16_t small[part];
    std::uint32_t large[part];
    std::size_t primes = 0;
    for (std::size_t first = 0; first < size; first += part) {
        const std::size_t last = size - first < part ? size : first + part;
        std::size_t small_count = 0;
        std::size_t large_count = 0;
        for (std::size_t i = first; i < last; ++i) {
            const auto n = static_cast<std::uint32_t>(numbers[i]);
            if (n < small_prime_limit)
                small[small_count++] = static_cast<std::uint16_t>(n);
            else if (n % 2 != 0)
                large[large_count++] = n;  // the even ones are composite
        }
        primes += count_small_primes(small, small_count) + count_without_wheel_divisor(large, large_count);
    }
    return primes;
}
