// The small-number checks of both tests, whichever path the build takes,
// against plain division by every candidate over their whole domains.
#include <gtest/gtest.h>

#include <cstdint>

#include "small_divisor_sum.h"
#include "is_small_prime.h"

namespace {

// A prime up to 31 does not count against itself: 31 gives false, 62 gives true. Zero gives true,
// as 0 % 2 is 0 and 0 is not 2.
bool divisible_by_a_prime_to_31_but_itself(std::uint32_t n)
{
    for (const std::uint32_t p : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u})
        if (n % p == 0 && n != p)
            return true;
    return false;
}

bool prime_by_every_candidate(std::uint32_t n)
{
    for (std::uint32_t d = 2; d < n; ++d)
        if (n % d == 0)
            return false;
    // For 0 and 1 the loop never runs, so this test alone rejects them.
    return n >= 2;
}

std::uint32_t divisor_sum_by_every_candidate(std::uint32_t n)
{
    std::uint32_t sum = 0;
    // Stopping before n leaves n itself out: 6 gives 1 + 2 + 3 = 6.
    for (std::uint32_t d = 1; d < n; ++d)
        if (n % d == 0)
            sum += d;
    return sum;
}

TEST(small_numbers, small_divisors_are_found_as_by_division)
{
    // The range runs well past 31 * 31, so it includes composites such as 1369 = 37 * 37, for
    // which the answer must be false.
    for (std::uint32_t n = 0; n < 100000; ++n)
        ASSERT_EQ(has_small_divisor(n), divisible_by_a_prime_to_31_but_itself(n)) << n;
}

TEST(small_numbers, small_primes_are_found_as_by_division)
{
    for (std::uint32_t n = 2; n < small_prime_limit; ++n)
        ASSERT_EQ(is_small_prime(n), prime_by_every_candidate(n)) << n;
}

TEST(small_numbers, small_divisor_sums_are_found_as_by_division)
{
    for (std::uint32_t n = 2; n < small_divisor_sum_limit; ++n) {
        ASSERT_EQ(small_divisor_sum_portable(n), divisor_sum_by_every_candidate(n)) << n;
        ASSERT_EQ(small_divisor_sum(n), divisor_sum_by_every_candidate(n)) << n;
    }
}

}  // namespace
