// is_perfect against the plain sum of every divisor below n, wrapping modulo
// 2^32, and against exact divisor sums of large numbers rich in divisors; the
// divisor sum it takes of large numbers against the exact one.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "divisor_sum.h"
#include "is_perfect.h"
#include "smooth_numbers.h"

namespace {

// The reference: add every d from 1 to n - 1 that divides n, in a 32-bit
// sum that wraps; compare; then 1 by its own rule.
bool is_perfect_by_every_candidate(std::int32_t n)
{
    if (n <= 0)
        return false;
    std::uint32_t sum = 0;
    for (std::int32_t d = 1; d < n; ++d)
        if (n % d == 0)
            sum += static_cast<std::uint32_t>(d);
    return sum == static_cast<std::uint32_t>(n) || n == 1;
}

// The exact sum of the divisors below n, from its factorization, in 64 bits.
std::uint64_t exact_divisor_sum_below(std::uint32_t n)
{
    std::uint64_t sigma = 1;
    std::uint32_t rest = n;
    for (std::uint32_t p = 2; p <= rest / p; ++p) {
        std::uint64_t power_sum = 1;
        std::uint64_t power = 1;
        while (rest % p == 0) {
            rest /= p;
            power *= p;
            power_sum += power;
        }
        sigma *= power_sum;
    }
    if (rest > 1)
        sigma *= rest + 1;
    return sigma - n;
}

bool is_perfect_by_factorization(std::int32_t n)
{
    if (n <= 0)
        return false;
    const auto wrapped = static_cast<std::uint32_t>(exact_divisor_sum_below(static_cast<std::uint32_t>(n)));
    return wrapped == static_cast<std::uint32_t>(n) || n == 1;
}

TEST(is_perfect, agrees_with_every_candidate_division_below_20000)
{
    for (std::int32_t n = -1000; n < 20000; ++n)
        ASSERT_EQ(is_perfect(n), is_perfect_by_every_candidate(n)) << n;
}

TEST(is_perfect, reports_exactly_the_perfect_numbers_and_1)
{
    for (const std::int32_t n : {1, 6, 28, 496, 8128, 33550336})
        EXPECT_TRUE(is_perfect(n)) << n;
    for (const std::int32_t n : {0, 2, 12, 27, 29, 495, 497, 8127, 8129, 33550335, 33550337})
        EXPECT_FALSE(is_perfect(n)) << n;
    EXPECT_FALSE(is_perfect(std::numeric_limits<std::int32_t>::max()));
    EXPECT_FALSE(is_perfect(std::numeric_limits<std::int32_t>::min()));
    EXPECT_FALSE(is_perfect(-6));
}

TEST(is_perfect, wraps_the_divisor_sums_of_numbers_rich_in_divisors)
{
    for (const std::int32_t n : {2095133040, 1102701600, 2021649600, 2131889760, 1396755360}) {
        EXPECT_GT(exact_divisor_sum_below(static_cast<std::uint32_t>(n)), std::uint64_t{1} << 32) << n;
        EXPECT_EQ(is_perfect(n), is_perfect_by_factorization(n)) << n;
        EXPECT_FALSE(is_perfect(n)) << n;
    }
}

TEST(is_perfect, agrees_with_factorization_over_the_whole_range)
{
    std::mt19937 random(2026);
    std::uniform_int_distribution<std::int32_t> any(1, std::numeric_limits<std::int32_t>::max());
    for (int i = 0; i < 5000; ++i) {
        const std::int32_t n = any(random);
        ASSERT_EQ(is_perfect(n), is_perfect_by_factorization(n)) << n;
    }
}

// The sum of the divisors below n is taken modulo 2^32: a divisor sum of
// 2n + j * 2^32 is reported, whatever j.
TEST(is_reported_sum, takes_the_sum_below_n_modulo_2_to_the_32)
{
    constexpr std::uint64_t wrap = std::uint64_t{1} << 32;
    const std::uint32_t n = 2095133040;
    EXPECT_TRUE(is_reported_sum(6, 12));
    EXPECT_TRUE(is_reported_sum(n, 2 * std::uint64_t{n}));
    EXPECT_TRUE(is_reported_sum(n, 2 * std::uint64_t{n} + wrap));
    EXPECT_TRUE(is_reported_sum(n, 2 * std::uint64_t{n} + 3 * wrap));
    EXPECT_FALSE(is_reported_sum(n, 2 * std::uint64_t{n} + wrap + 1));
    EXPECT_FALSE(is_reported_sum(n, 2 * std::uint64_t{n} + wrap / 2));
    EXPECT_FALSE(is_reported_sum(n, 2 * std::uint64_t{n} - 1));
}

// Large numbers whose factoring is long or goes far: rich in small factors,
// 2^k times a prime (close to perfect, so the factoring never stops early),
// odd parts that are a prime or the square of one, and numbers with a large
// prime factor after small ones.
std::vector<std::uint32_t> numbers_hard_to_sum()
{
    std::vector<std::uint32_t> numbers = {2095133040, 1102701600, 2021649600, 2131889760, 1396755360,
                                          346360000,  130816,     33550336};
    const std::uint32_t primes[] = {7, 11, 13, 31, 73, 127, 8191, 131071, 65521, 46337, 2147483647};
    for (const std::uint32_t p : primes) {
        for (std::uint64_t k = 1; (k << 1) * p < (std::uint64_t{1} << 31); k <<= 1)
            numbers.push_back(static_cast<std::uint32_t>(k * p));
        if (std::uint64_t{p} * p < (std::uint64_t{1} << 31)) {
            for (std::uint64_t k = 1; k * p * p < (std::uint64_t{1} << 31); k <<= 1)
                numbers.push_back(static_cast<std::uint32_t>(k * p * p));
            for (std::uint64_t k = 1; k * p * p * 3 < (std::uint64_t{1} << 31); k *= 2)
                numbers.push_back(static_cast<std::uint32_t>(k * 3 * p * p));
        }
        for (const std::uint32_t q : primes)
            if (q < p && std::uint64_t{p} * q * 60 < (std::uint64_t{1} << 31))
                numbers.push_back(p * q * 60);
    }
    std::mt19937 random(31);
    for (int i = 0; i < 2000; ++i) {
        // A product of random small prime powers.
        std::uint64_t n = 1;
        for (const std::uint32_t p : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u})
            for (int a = static_cast<int>(random() % 4); a > 0 && n * p < (std::uint64_t{1} << 31); --a)
                n *= p;
        numbers.push_back(static_cast<std::uint32_t>(n));
    }
    return numbers;
}

bool is_prime_by_division(std::uint64_t p)
{
    for (std::uint64_t d = 2; d * d <= p; ++d)
        if (p % d == 0)
            return false;
    return p >= 2;
}

// Every number f >= 1024 made of 2, 3 and 5 alone; numbers where the exit
// by divisibility cannot stop the factoring at its first check, after 2, 3
// and 5: n = f * q with f made of 2, 3 and 5 and q
// of primes from 7 on, where sigma(f) divides 2n (q a multiple of sigma(f)
// / gcd(sigma(f), 2f)); and 2^k times the primes around 2^(k+1), where the
// lowest divisor sum, (2^(k+1) - 1)(p + 1), crosses 2n; and the perfect
// numbers past the small sums with their neighbours.
std::vector<std::uint32_t> numbers_at_the_exits()
{
    constexpr std::uint64_t top = std::uint64_t{1} << 31;
    std::vector<std::uint32_t> numbers;
    for (const auto& [f, sigma, r] : smooth_parts_below(top)) {
        if (f >= 1024)
            numbers.push_back(static_cast<std::uint32_t>(f));
        if (r % 2 == 0 || r % 3 == 0 || r % 5 == 0)
            continue;
        for (const std::uint64_t t : {1u, 7u, 11u, 49u, 121u, 8191u})
            if (r * t > 1 && f * r * t < top)
                numbers.push_back(static_cast<std::uint32_t>(f * r * t));
    }
    for (std::uint64_t k = 1; k < 30; ++k) {
        const std::uint64_t middle = std::uint64_t{2} << k;
        for (std::uint64_t p = middle > 64 ? middle - 64 : 7; p < middle + 64 && (p << k) < top; ++p)
            if (is_prime_by_division(p))
                numbers.push_back(static_cast<std::uint32_t>(p << k));
    }
    for (const std::uint32_t perfect : {8128u, 33550336u})
        for (std::uint32_t n = perfect - 64; n <= perfect + 64; ++n)
            numbers.push_back(n);
    return numbers;
}

// Numbers with no prime factor past 5, which nothing can stop before they
// are factored: they and the perfect numbers must be summed to the end.
bool summed_to_the_end(std::uint32_t n)
{
    if (n == 8128 || n == 33550336)
        return true;
    for (const std::uint32_t p : {2u, 3u, 5u})
        while (n % p == 0)
            n /= p;
    return n == 1;
}

TEST(divisor_sum_or_zero, is_the_exact_sum_unless_the_number_cannot_be_reported)
{
    std::vector<std::uint32_t> numbers = numbers_hard_to_sum();
    const std::vector<std::uint32_t> at_exits = numbers_at_the_exits();
    numbers.insert(numbers.end(), at_exits.begin(), at_exits.end());
    std::size_t summed = 0;
    for (const std::uint32_t n : numbers) {
        const std::uint64_t exact = exact_divisor_sum_below(n) + n;
        const std::uint64_t sum = divisor_sum_or_zero(n);
        if (sum == 0) {
            EXPECT_FALSE(is_reported_sum(n, exact)) << n << " stopped early";
            EXPECT_FALSE(summed_to_the_end(n)) << n << " stopped early";
            continue;
        }
        EXPECT_EQ(sum, exact) << n;
        ++summed;
    }
    EXPECT_GT(summed, 1000u) << "the numbers of 2, 3 and 5 alone are summed to the end";
}

// The factoring itself, with no early stop to hide a wrong sum: every
// number below 2^17 and at the top of the range, where prime factors of one
// turn of the wheel and of turns next to each other meet, and squares and
// products of the wheel's primes of every size.
TEST(divisor_sum, is_exact_for_dense_ranges_and_products_of_the_wheel_s_primes)
{
    auto expect_exact = [](std::uint32_t n) {
        EXPECT_EQ(divisor_sum(n), exact_divisor_sum_below(n) + n) << n;
    };
    for (std::uint32_t n = 1; n < (1u << 17); ++n)
        expect_exact(n);
    for (std::uint32_t n = 0x7fffffff; n > 0x7fffffff - 20000; --n)
        expect_exact(n);
    const std::uint32_t primes[] = {7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73,
                                    79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 211, 223, 46337, 46349};
    for (const std::uint32_t p : primes) {
        for (const std::uint32_t q : primes) {
            for (std::uint64_t n = std::uint64_t{p} * q; n < 0x80000000; n *= 2)
                expect_exact(static_cast<std::uint32_t>(n));
            if (std::uint64_t{p} * p * q < 0x80000000)
                expect_exact(p * p * q);
        }
    }
}

}  // namespace
