// The wheel's own contracts against a plain oracle: which turns a bound
// takes in, which candidates a stretch of turns tries (and none past its
// last turn), and which path a processor's features choose.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "wheel_divisor.h"

namespace {

// The candidates of turns [first, end), found the plain way: every number
// from 30 * first + 7 up to 30 * end + 7 that 2, 3 and 5 do not divide.
std::uint32_t first_candidate_dividing(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
    for (std::uint32_t d = 30 * first + 7; d < 30 * end + 7; ++d)
        if (d % 2 != 0 && d % 3 != 0 && d % 5 != 0 && n % d == 0)
            return d;
    return 0;
}

// The turns whose first candidate is at most `limit`, counted one by one.
std::uint32_t turns_counted(std::uint32_t limit)
{
    std::uint32_t turns = 0;
    while (30 * turns + 7 <= limit)
        ++turns;
    return turns;
}

TEST(wheel, takes_in_the_turns_a_bound_reaches)
{
    for (const std::uint32_t limit : {0u, 1u, 6u, 7u, 8u, 36u, 37u, 38u, 66u, 67u, 46339u, 46340u, 46341u})
        EXPECT_EQ(turns_through(limit), turns_counted(limit)) << limit;
    for (std::uint32_t limit = 0; limit < 50000; ++limit)
        ASSERT_EQ(turns_through(limit), turns_counted(limit)) << limit;
}

// Both ways through the wheel, each against the oracle.
void expect_oracle(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
    const std::uint32_t expected = first_candidate_dividing(n, first, end);
    ASSERT_EQ(wheel_divisor_portable(n, first, end), expected) << "portable, n = " << n << ", turns [" << first << ", " << end << ")";
    ASSERT_EQ(wheel_divisor(n, first, end), expected) << "n = " << n << ", turns [" << first << ", " << end << ")";
}

TEST(wheel, tries_the_candidates_of_its_turns_and_no_others)
{
    // 1517 = 37 * 41: both candidates of turn 1, none of turn 0.
    EXPECT_EQ(wheel_divisor(1517, 0, 1), 0u);
    EXPECT_EQ(wheel_divisor_portable(1517, 0, 1), 0u);
    EXPECT_EQ(wheel_divisor(1517, 1, 2), 37u);
    EXPECT_EQ(wheel_divisor_portable(1517, 1, 2), 37u);
    // An empty stretch tries nothing.
    expect_oracle(49, 0, 0);
    expect_oracle(49, 3, 3);
    // Every product of two candidates below 200, over every stretch of the
    // first eight turns: a hit in the first and last lane of a turn, at the
    // first and last turn of a stretch, and just outside it.
    for (std::uint32_t p = 7; p < 200; ++p) {
        for (std::uint32_t q = p; q < 200; ++q) {
            for (std::uint32_t first = 0; first < 8; ++first)
                for (std::uint32_t end = first; end < 8; ++end)
                    ASSERT_NO_FATAL_FAILURE(expect_oracle(p * q, first, end));
        }
    }
}

TEST(wheel, agrees_with_the_oracle_on_random_stretches)
{
    std::mt19937 random(1517);
    std::uniform_int_distribution<std::uint32_t> number(0, (1u << 31) - 1);
    std::uniform_int_distribution<std::uint32_t> turn(0, turns_through(46340));
    for (int i = 0; i < 3000; ++i) {
        std::uint32_t first = turn(random);
        std::uint32_t end = turn(random);
        if (first > end)
            std::swap(first, end);
        const std::uint32_t n = number(random);
        ASSERT_NO_FATAL_FAILURE(expect_oracle(n, first, end));
        // A multiple of a candidate inside the stretch, when it has one.
        if (first < end) {
            const std::uint32_t d = 30 * (first + (end - first) / 2) + 7;
            ASSERT_NO_FATAL_FAILURE(expect_oracle(n / d * d, first, end));
        }
    }
}

}  // namespace
