// The programs' counts over batches against their tests of one number, which
// the rest of the suite checks against plain trial division: random batches
// of every size from 1 to past the largest the loop hands over, mixes of small
// and large numbers, of numbers that are accepted and not, and the numbers
// around every edge of the counts' parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "case_name.h"
#include "count_perfect.h"
#include "count_primes.h"
#include "filter.h"
#include "filter_loop.h"
#include "is_perfect.h"
#include "is_prime.h"
#include "split_and_count.h"

namespace {

// A batch from the loop is one part of the counts: one split, then the two
// counts.
static_assert(split_part_size == number_batch_size, "the counts' part is the programs' batch");

struct count_form {
    const char* name;
    number_test test;
};

const count_form count_forms[] = {
    {"count_primes", {is_prime, count_primes}},
    {"count_perfect", {is_perfect, count_perfect}},
};

// Numbers of every kind the loop hands over: small ones, the numbers the
// test accepts and their neighbours, and random ones of every size.
std::vector<std::int32_t> random_batch(std::mt19937& random, std::size_t size, const std::vector<std::int32_t>& special)
{
    std::vector<std::int32_t> batch(size);
    for (std::int32_t& n : batch) {
        switch (random() % 4) {
        case 0:
            n = static_cast<std::int32_t>(random() % 1400);
            break;
        case 1:
            n = special[random() % special.size()];
            break;
        case 2:
            n = static_cast<std::int32_t>(random() % (1u << (1 + random() % 31)));
            break;
        default:
            n = static_cast<std::int32_t>(random() >> 1);
            break;
        }
    }
    return batch;
}

std::size_t count_one_by_one(const number_test& test, const std::vector<std::int32_t>& batch)
{
    std::size_t accepted = 0;
    for (const std::int32_t n : batch)
        accepted += test.accepts(n);
    return accepted;
}

class counts : public testing::TestWithParam<count_form> {};

TEST_P(counts, agree_with_the_test_of_one_number_on_random_batches_of_every_size)
{
    // The edges of the small-number parts, perfect numbers, the largest
    // primes, squares of primes and products of two primes near the square
    // root, and numbers with a large smallest factor.
    const std::vector<std::int32_t> special{0, 1, 2, 3, 5, 6, 7, 28, 496, 1023, 1024, 1025, 1367, 1368, 1369, 1370,
                                            1517, 8128, 33550336, 33550335, 2147483647, 2147483629, 2147483646,
                                            2147395600, 2146654199, 2146689000, 1073676289, 2147302921, 46337 * 46327,
                                            999999937, 1000000007};
    std::mt19937 random(3);
    for (std::size_t size = 1; size <= 2 * number_batch_size + 3; size += size < 300 ? 1 : 97) {
        const std::vector<std::int32_t> batch = random_batch(random, size, special);
        ASSERT_EQ(GetParam().test.count(batch.data(), batch.size()), count_one_by_one(GetParam().test, batch))
            << "a batch of " << size;
    }
}

TEST_P(counts, agree_with_the_test_of_one_number_over_a_dense_range)
{
    // Every number below 200000 in one batch after another, and the ranges
    // at the ends of the domain.
    for (const std::uint32_t low : {0u, 2147483647u - 300000u}) {
        std::vector<std::int32_t> batch;
        for (std::uint32_t n = low; n < low + 300000; ++n)
            batch.push_back(static_cast<std::int32_t>(n));
        for (std::size_t first = 0; first < batch.size(); first += number_batch_size) {
            const std::size_t size = std::min(number_batch_size, batch.size() - first);
            const std::vector<std::int32_t> part(batch.begin() + first, batch.begin() + first + size);
            ASSERT_EQ(GetParam().test.count(part.data(), part.size()), count_one_by_one(GetParam().test, part))
                << "from " << part.front();
        }
    }
}

void PrintTo(const count_form& c, std::ostream* os) { print_case(c, os); }

TEST_P(counts, agree_with_the_test_of_one_number_on_batches_of_one_kind)
{
    // All small, all large and odd, all large and even: one of the split's
    // arrays takes every number of the batch, at the sizes around the
    // counts' parts of 4096, so that a part's scratch too short for what
    // the split writes past its count is written past its end.
    std::mt19937 random(5);
    const char* const kinds[] = {"all small", "all large and even", "all large and odd"};
    for (int kind = 0; kind < 3; ++kind) {
        for (const std::size_t size : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 4088u, 4095u, 4096u, 4097u, 8191u, 8192u, 8200u}) {
            std::vector<std::int32_t> batch(size);
            for (std::int32_t& n : batch) {
                const auto r = static_cast<std::uint32_t>(random());
                const std::uint32_t large_even = ((r >> 1) | 0x10000u) & ~1u;
                n = static_cast<std::int32_t>(kind == 0 ? r % 1024 : large_even | (kind == 2 ? 1u : 0u));
            }
            ASSERT_EQ(GetParam().test.count(batch.data(), batch.size()), count_one_by_one(GetParam().test, batch))
                << kinds[kind] << ", a batch of " << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(programs, counts, testing::ValuesIn(count_forms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
