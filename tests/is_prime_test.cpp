// is_prime against plain trial division by every candidate below n, and
// against a sieve at the top of the 32-bit range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "is_prime.h"

namespace {

// The reference: try every candidate from 2 to n - 1; the first divisor ends it.
bool is_prime_by_every_candidate(std::int32_t n)
{
    if (n <= 1)
        return false;
    for (std::int32_t d = 2; d < n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

// Marks the primes in [low, low + size) with a segmented sieve of Eratosthenes.
std::vector<bool> sieve(std::int64_t low, std::int64_t size)
{
    std::vector<bool> prime(static_cast<std::size_t>(size), true);
    for (std::int64_t i = 0; i < size; ++i)
        if (low + i < 2)
            prime[static_cast<std::size_t>(i)] = false;
    for (std::int64_t p = 2; p * p < low + size; ++p) {
        std::int64_t first = (low + p - 1) / p * p;
        if (first < p * p)
            first = p * p;
        for (std::int64_t m = first; m < low + size; m += p)
            prime[static_cast<std::size_t>(m - low)] = false;
    }
    return prime;
}

TEST(is_prime, agrees_with_every_candidate_division_below_100000)
{
    for (std::int32_t n = -1000; n < 100000; ++n)
        ASSERT_EQ(is_prime(n), is_prime_by_every_candidate(n)) << n;
}

TEST(is_prime, agrees_with_a_sieve_at_the_top_of_the_range)
{
    constexpr std::int64_t top = std::int64_t{1} << 31;
    constexpr std::int64_t size = 1 << 21;
    const std::vector<bool> prime = sieve(top - size, size);
    for (std::int64_t i = 0; i < size; ++i)
        ASSERT_EQ(is_prime(static_cast<std::int32_t>(top - size + i)), prime[static_cast<std::size_t>(i)])
            << top - size + i;
}

TEST(is_prime, rejects_squares_and_products_of_neighbouring_primes)
{
    // Composites whose smallest factor is as large as it can be: a candidate
    // bound that stops one short lets these through.
    const std::vector<bool> small = sieve(0, 46341);
    std::int64_t previous = 0;
    for (std::int64_t p = 2; p < 46341; ++p) {
        if (!small[static_cast<std::size_t>(p)])
            continue;
        ASSERT_FALSE(is_prime(static_cast<std::int32_t>(p * p))) << p << "^2";
        if (previous != 0) {
            ASSERT_FALSE(is_prime(static_cast<std::int32_t>(previous * p))) << previous << " * " << p;
        }
        previous = p;
    }
}

TEST(is_prime, finds_the_known_counts_of_primes)
{
    int below_1000 = 0;
    int below_100000 = 0;
    for (std::int32_t n = 0; n < 100000; ++n) {
        if (is_prime(n)) {
            ++below_100000;
            below_1000 += n < 1000;
        }
    }
    EXPECT_EQ(below_1000, 168);
    EXPECT_EQ(below_100000, 9592);
}

TEST(is_prime, answers_at_the_ends_of_the_range)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    EXPECT_TRUE(is_prime(max));  // 2^31 - 1, a Mersenne prime
    EXPECT_FALSE(is_prime(max - 1));
    EXPECT_TRUE(is_prime(max - 18));  // 2147483629, the prime before it
    EXPECT_FALSE(is_prime(46337 * 46337));  // the square of the largest prime below 2^15.5
    EXPECT_FALSE(is_prime(std::numeric_limits<std::int32_t>::min()));
    EXPECT_FALSE(is_prime(-7));
}

}  // namespace
