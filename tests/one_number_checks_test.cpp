// The vector paths of the number tests against their portable twins, which
// use plain integer division: the small-number checks over their whole
// domains, and the wheel over dense and hand-picked cases in both of its
// precisions. Where the build or the processor has no vector path, there is
// nothing to compare and the tests say so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "small_divisor_sum.h"
#include "is_small_prime.h"
#include "wheel_divisor.h"

namespace {

TEST(one_number_checks, small_prime_check_agrees_with_division_over_its_domain)
{
#ifndef NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME
    GTEST_SKIP() << "this build checks small primes by division only";
#endif
    for (std::uint32_t n = 2; n < small_prime_limit; ++n)
        ASSERT_EQ(is_small_prime(n), !has_small_divisor(n)) << n;
}

TEST(one_number_checks, small_divisor_sum_agrees_with_division_over_its_domain)
{
#ifndef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM
    GTEST_SKIP() << "this build sums small divisors by division only";
#endif
    for (std::uint32_t n = 2; n < small_divisor_sum_limit; ++n)
        ASSERT_EQ(small_divisor_sum(n), small_divisor_sum_portable(n)) << n;
}

// The turns a number below 2^31 can need: candidates up to 46340.
constexpr std::uint32_t all_turns = turns_through(46340);

// The wheel's vector path is taken only where the processor has it.
class wheel_vectors : public testing::Test {
protected:
    void SetUp() override
    {
        if (processor_paths().wheel_divisor == wheel_divisor_path::portable)
            GTEST_SKIP() << "this build or processor scans the wheel by division only";
    }
};

void expect_same_divisor(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
    ASSERT_EQ(wheel_divisor(n, first, end), wheel_divisor_portable(n, first, end))
        << "n = " << n << ", turns [" << first << ", " << end << ")";
}

TEST_F(wheel_vectors, agrees_at_the_top_of_the_range)
{
    // The largest numbers leave single precision the least room.
    for (std::uint32_t n = (1u << 31) - 20000; n < (1u << 31); ++n)
        expect_same_divisor(n, 0, all_turns);
}

TEST_F(wheel_vectors, agrees_on_multiples_of_every_candidate)
{
    // d * k for every candidate d, with k the largest, the smallest above 1,
    // and one in between: each hit must be found, in its own lane and
    // turn, by whichever precision covers it.
    for (std::uint32_t turn = 0; turn < all_turns; ++turn) {
        for (const std::uint32_t offset : wheel_offsets) {
            const std::uint32_t d = 30 * turn + offset;
            const std::uint32_t largest = ((1u << 31) - 1) / d;
            for (const std::uint32_t k : {largest, largest - 1, 7u, (largest + 7) / 2})
                expect_same_divisor(d * k, 0, all_turns);
        }
    }
}

TEST_F(wheel_vectors, agrees_on_random_numbers_and_stretches_of_turns)
{
    std::mt19937 random(2026);
    std::uniform_int_distribution<std::uint32_t> number(0, (1u << 31) - 1);
    std::uniform_int_distribution<std::uint32_t> turn(0, all_turns);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t first = turn(random);
        std::uint32_t end = turn(random);
        if (first > end)
            std::swap(first, end);
        expect_same_divisor(number(random), first, end);
    }
    // Around the turn where the precision changes.
    for (std::uint32_t n = 1'000'000'000; n < 1'000'020'000; ++n)
        for (std::uint32_t first = 14; first < 20; ++first)
            expect_same_divisor(n, first, first + 5);
}

}  // namespace
