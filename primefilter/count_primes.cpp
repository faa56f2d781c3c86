// The count of primefilter's test over a batch: the numbers sorted by size
// (split_and_count) into the small-number check, with many side by side,
// and the batched trial division of the wheel for the large odd numbers.
#include "count_primes.h"

#include "count_small_primes.h"
#include "is_small_prime.h"
#include "split_and_count.h"
#include "wheel_batch.h"

std::size_t count_primes(const std::int32_t* numbers, std::size_t size)
{
    // The even large numbers are composite and left out.
    return split_and_count(numbers, size, small_prime_limit, true, count_small_primes, count_large_primes);
}
