// The counts of small primes and small reported numbers, in every form the
// build has, against plain trial division: every number of each domain in
// every lane, every short count at every offset with counted numbers around
// it, and large random batches.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "count_small_perfect.h"
#include "count_small_primes.h"
#include "forms.h"

namespace {

bool prime_by_every_candidate(std::uint32_t n)
{
    for (std::uint32_t d = 2; d < n; ++d)
        if (n % d == 0)
            return false;
    return n >= 2;
}

bool reported_by_every_candidate(std::uint32_t n)
{
    std::uint32_t sum = 0;
    for (std::uint32_t d = 1; d < n; ++d)
        if (n % d == 0)
            sum += d;
    return n == 1 || (n >= 2 && sum == n);
}

using count_function = std::size_t (*)(const std::uint16_t*, std::size_t);

// The numbers a form counts among: every number counted is below `limit`.
struct count_domain {
    std::uint32_t limit;
    bool (*oracle)(std::uint32_t);
};

using count_form = tested_form<count_function, count_domain>;

// The 128-bit forms need only SSE2 (every x86-64 processor) or Advanced SIMD.
const count_form count_forms[] = {
    {"primes", count_small_primes, no_target, {small_prime_limit, prime_by_every_candidate}},
    {"primes_portable", count_small_primes_portable, no_target, {small_prime_limit, prime_by_every_candidate}},
    {"primes_128", FORM_128(count_small_primes_128), no_target, {small_prime_limit, prime_by_every_candidate}},
    {"primes_avx2", FORM_AVX2(count_small_primes_avx2), SMALL_COUNTS_AVX2_TARGET,
     {small_prime_limit, prime_by_every_candidate}},
    {"primes_avx512", FORM_AVX512(count_small_primes_avx512), SMALL_COUNTS_AVX512_TARGET,
     {small_prime_limit, prime_by_every_candidate}},
    {"perfect", count_small_perfect, no_target, {small_divisor_sum_limit, reported_by_every_candidate}},
    {"perfect_portable", count_small_perfect_portable, no_target,
     {small_divisor_sum_limit, reported_by_every_candidate}},
    {"perfect_128", FORM_128(count_small_perfect_128), no_target, {small_divisor_sum_limit, reported_by_every_candidate}},
    {"perfect_avx2", FORM_AVX2(count_small_perfect_avx2), SMALL_COUNTS_AVX2_TARGET,
     {small_divisor_sum_limit, reported_by_every_candidate}},
    {"perfect_avx512", FORM_AVX512(count_small_perfect_avx512), SMALL_COUNTS_AVX512_TARGET,
     {small_divisor_sum_limit, reported_by_every_candidate}},
};

class small_counts : public form_test<count_form> {
protected:
    void SetUp() override
    {
        form_test::SetUp();
        if (IsSkipped())
            return;
        for (std::uint32_t n = 0; n < GetParam().extra.limit; ++n) {
            is_counted.push_back(GetParam().extra.oracle(n));
            (is_counted.back() ? counted : not_counted).push_back(static_cast<std::uint16_t>(n));
        }
    }

    // The count over numbers[first, first + length), from a copy of exactly
    // that length, so that a read past its end is one past the allocation.
    std::size_t count_of(const std::vector<std::uint16_t>& numbers, std::size_t first, std::size_t length) const
    {
        const std::vector<std::uint16_t> copy(numbers.begin() + static_cast<std::ptrdiff_t>(first),
                                              numbers.begin() + static_cast<std::ptrdiff_t>(first + length));
        return GetParam().function(copy.data(), length);
    }

    std::size_t expected_count(const std::uint16_t* numbers, std::size_t length) const
    {
        std::size_t expected = 0;
        for (std::size_t i = 0; i < length; ++i)
            expected += is_counted[numbers[i]];
        return expected;
    }

    // `length` numbers of the domain, each counted or not with even odds.
    std::vector<std::uint16_t> mixed(std::mt19937& random, std::size_t length) const
    {
        std::vector<std::uint16_t> numbers(length);
        for (auto& n : numbers) {
            const auto& pool = random() % 2 ? counted : not_counted;
            n = pool[random() % pool.size()];
        }
        return numbers;
    }

    std::vector<bool> is_counted;  // the oracle's answer for each number
    std::vector<std::uint16_t> counted;
    std::vector<std::uint16_t> not_counted;
};

TEST_P(small_counts, counts_every_number_of_the_domain_in_every_lane)
{
    // Each number alone among uncounted ones, at every place of two blocks
    // of 32 (the widest vectors' lanes), then among counted ones.
    for (const std::uint16_t background : {not_counted.front(), counted.front()}) {
        const std::size_t around = GetParam().extra.oracle(background) ? 63 : 0;
        for (std::size_t place = 0; place < 64; ++place) {
            std::vector<std::uint16_t> numbers(64, background);
            for (std::uint32_t n = 0; n < GetParam().extra.limit; ++n) {
                numbers[place] = static_cast<std::uint16_t>(n);
                ASSERT_EQ(GetParam().function(numbers.data(), numbers.size()), around + GetParam().extra.oracle(n))
                    << "n = " << n << " at " << place;
            }
        }
    }
}

TEST_P(small_counts, counts_the_whole_domain_at_once)
{
    std::vector<std::uint16_t> domain(GetParam().extra.limit);
    for (std::uint32_t n = 0; n < GetParam().extra.limit; ++n)
        domain[n] = static_cast<std::uint16_t>(n);
    EXPECT_EQ(count_of(domain, 0, domain.size()), counted.size());
}

TEST_P(small_counts, counts_every_short_length_at_every_offset)
{
    // Counted numbers before and after the slice: a tail read one too far
    // or one too short changes the count.
    std::mt19937 random(37);
    for (std::size_t length = 0; length <= 100; ++length) {
        for (std::size_t offset = 0; offset <= 33; ++offset) {
            std::vector<std::uint16_t> numbers(offset + length + 33, counted.back());
            const auto inside = mixed(random, length);
            std::copy(inside.begin(), inside.end(), numbers.begin() + static_cast<std::ptrdiff_t>(offset));
            const std::size_t expected = expected_count(inside.data(), length);
            ASSERT_EQ(GetParam().function(numbers.data() + offset, length), expected)
                << "length " << length << " at offset " << offset;
            ASSERT_EQ(count_of(numbers, offset, length), expected) << "length " << length << " alone";
        }
    }
}

TEST_P(small_counts, counts_every_length_to_4200)
{
    std::mt19937 random(4200);
    const auto numbers = mixed(random, 4200);
    std::size_t expected = 0;
    for (std::size_t length = 0; length <= numbers.size(); ++length) {
        ASSERT_EQ(GetParam().function(numbers.data(), length), expected) << "length " << length;
        if (length < numbers.size())
            expected += is_counted[numbers[length]];
    }
}

TEST_P(small_counts, counts_large_random_batches)
{
    std::mt19937 random(2026);
    std::uniform_int_distribution<std::uint32_t> any(0, GetParam().extra.limit - 1);
    for (const std::size_t length : {4095u, 4096u, 4097u, 5000u, 65536u + 17u}) {
        const auto numbers = mixed(random, length);
        ASSERT_EQ(count_of(numbers, 0, length), expected_count(numbers.data(), length)) << "mixed, " << length;
        std::vector<std::uint16_t> uniform(length);
        for (auto& n : uniform)
            n = static_cast<std::uint16_t>(any(random));
        ASSERT_EQ(count_of(uniform, 0, length), expected_count(uniform.data(), length)) << "uniform, " << length;
        // All counted: every lane's running count grows with every block.
        std::vector<std::uint16_t> all(length);
        for (auto& n : all)
            n = counted[random() % counted.size()];
        ASSERT_EQ(count_of(all, 0, length), length) << "all counted, " << length;
    }
}

TEST_P(small_counts, counts_past_what_16_bits_hold)
{
    // 2^21 + 5 counted numbers: a running count kept in 16 bits wraps, even
    // one for each of sixteen lanes.
    std::mt19937 random(65536);
    std::vector<std::uint16_t> all((std::size_t{1} << 21) + 5);
    for (auto& n : all)
        n = counted[random() % counted.size()];
    EXPECT_EQ(GetParam().function(all.data(), all.size()), all.size());
}

INSTANTIATE_TEST_SUITE_P(forms, small_counts, testing::ValuesIn(count_forms), name_by_form());

}  // namespace
