// The count of primefilter's test over a batch: the numbers sorted by size
// into the small-number check, with many side by side, and the batched trial
// division of the wheel for the large odd numbers.
#include "count_primes.h"

#include "count_small_primes.h"
#include "gather_small.h"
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
        const std::size_t count = size - first < part ? size - first : part;
        std::size_t large_count = 0;
        const std::size_t small_count =
            gather_small<small_prime_limit>(numbers + first, count, small, [&](std::uint32_t n) {
                // Kept only if odd, as the even ones are composite: written
                // either way and counted by its parity, with no branch on a
                // bit that is random in most inputs.
                large[large_count] = n;
                large_count += n % 2;
            });
        primes += count_small_primes(small, small_count) + count_without_wheel_divisor(large, large_count);
    }
    return primes;
}
