// The count of primefilter's test over a batch: the numbers sorted by size
// into the small-number check, with many side by side, and the batched trial
// division of the wheel for the large odd numbers.
#include "count_primes.h"

#include "count_small_primes.h"
#include "split_by_size.h"
#include "is_small_prime.h"
#include "wheel_batch.h"

std::size_t count_primes(const std::int32_t* numbers, std::size_t size)
{
    // The scratch of one part of the batch: filled, counted and dropped.
    constexpr std::size_t part = 4096;
    std::uint16_t small[part + split_slack];
    std::uint32_t large[part + split_slack];
    std::size_t primes = 0;
    for (std::size_t first = 0; first < size; first += part) {
        const std::size_t count = size - first < part ? size - first : part;
        // The even large numbers are composite and left out.
        const split_sizes split = split_by_size(numbers + first, count, small_prime_limit, true, small, large);
        primes += count_small_primes(small, split.small) + count_large_primes(large, split.large);
    }
    return primes;
}
