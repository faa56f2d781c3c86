// The batched trial division against plain trial division by every d from 2
// to the square root, for the choice of path and every form the processor
// has (portable, 128-bit, AVX2, AVX-512): dense ranges at both ends of its
// domain, around the squares where a number's bound crosses into the next
// row of the wheel and around the square of every candidate, products of two
// primes with the smaller one as every candidate in turn, the multiples of
// 7, random batches of many sizes, and nothing read or written past a batch;
// and the wheel of 210 itself and the inverses each form makes for the
// candidates of every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "forms.h"
#include "wheel_batch.h"
#include "wheel_batch_kernel.h"
#include "wheel_210.h"

namespace {

// The reference: a divisor from 2 up to the square root, tried one by one.
bool prime_by_every_divisor(std::uint32_t n)
{
    for (std::uint32_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return n >= 2;
}

// The numbers the batch takes: the odd numbers from 37 * 37 up to 2^31.
bool qualifies(std::uint32_t n)
{
    return n >= 37 * 37 && n < 1u << 31 && n % 2 != 0;
}

using counter = std::size_t (*)(std::uint32_t*, std::size_t);

using wheel_batch_form = tested_form<counter>;

const wheel_batch_form paths[] = {
    {"chosen", count_large_primes, no_target},
    {"portable", count_large_primes_portable, no_target},
    {"lanes_128", FORM_128(count_large_primes_128), LANES_128_TARGET},
    {"avx2", FORM_AVX2(count_large_primes_avx2), WHEEL_BATCH_AVX2_TARGET},
    {"avx512", FORM_AVX512(count_large_primes_avx512), WHEEL_BATCH_AVX512_TARGET},
};

class wheel_batch : public form_test<wheel_batch_form> {
protected:

    // The count of a copy of `numbers`, which the function may reorder.
    std::size_t count(std::vector<std::uint32_t> numbers) const
    {
        return GetParam().function(numbers.data(), numbers.size());
    }

    // The path's count of a batch against the count of the reference's
    // answers, prime[i] for batch[i]; when they differ, the first number
    // that gets the wrong answer in a batch of its own is named.
    void expect_count(const std::vector<std::uint32_t>& batch, const std::vector<bool>& prime) const
    {
        std::size_t primes = 0;
        for (const bool p : prime)
            primes += p;
        const std::size_t counted = count(batch);
        if (counted == primes)
            return;
        std::string culprit = "none alone";
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (count({batch[i]}) != prime[i]) {
                culprit = std::to_string(batch[i]);
                break;
            }
        FAIL() << GetParam().name << ": counted " << counted << " of " << batch.size() << ", expected " << primes
               << "; wrong by itself: " << culprit;
    }

    // The numbers split by the reference's answers into primes and
    // composites, each group in batches of `batch`, and then all of them
    // mixed: a batch of primes only must count all, one of composites none,
    // so that no wrong answer can hide behind another.
    void expect_counts_by_kind(const std::vector<std::uint32_t>& numbers, const std::vector<bool>& prime,
                               std::size_t batch) const
    {
        std::vector<std::uint32_t> kinds[2];
        for (std::size_t i = 0; i < numbers.size(); ++i)
            kinds[prime[i]].push_back(numbers[i]);
        for (const bool kind : {false, true})
            ASSERT_NO_FATAL_FAILURE(expect_in_batches(kinds[kind], std::vector<bool>(kinds[kind].size(), kind), batch));
        ASSERT_NO_FATAL_FAILURE(expect_in_batches(numbers, prime, batch));
    }

    void expect_counts_by_kind(const std::vector<std::uint32_t>& numbers, std::size_t batch) const
    {
        expect_counts_by_kind(numbers, answers(numbers), batch);
    }

    void expect_in_batches(const std::vector<std::uint32_t>& numbers, const std::vector<bool>& prime,
                           std::size_t batch) const
    {
        for (std::size_t i = 0; i < numbers.size(); i += batch) {
            const std::size_t end = i + batch < numbers.size() ? i + batch : numbers.size();
            ASSERT_NO_FATAL_FAILURE(
                expect_count({numbers.begin() + i, numbers.begin() + end}, {prime.begin() + i, prime.begin() + end}));
        }
    }

    static std::vector<bool> answers(const std::vector<std::uint32_t>& numbers)
    {
        std::vector<bool> prime;
        for (const std::uint32_t n : numbers)
            prime.push_back(prime_by_every_divisor(n));
        return prime;
    }
};

std::vector<std::uint32_t> qualifying_in(std::uint32_t low, std::uint32_t high)
{
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = low; n < high; ++n)
        if (qualifies(n))
            numbers.push_back(n);
    return numbers;
}

// The primes the batch tries as candidates: 37 up to the square root of 2^31.
std::vector<std::uint32_t> candidate_primes()
{
    std::vector<std::uint32_t> primes;
    for (std::uint32_t p = 37; p * p < 1u << 31; ++p)
        if (prime_by_every_divisor(p))
            primes.push_back(p);
    return primes;
}

TEST_P(wheel_batch, counts_the_primes_at_the_bottom_of_the_range)
{
    expect_counts_by_kind(qualifying_in(37 * 37, 200000), 4096);
}

TEST_P(wheel_batch, counts_the_primes_at_the_top_of_the_range)
{
    expect_counts_by_kind(qualifying_in((1u << 31) - 200000, 1u << 31), 4096);
}

// A number leaves the batch once the square of the first candidate of the
// row after a chunk is above it: every number near the square of every
// row's first candidate, the square itself among them where it is prime.
TEST_P(wheel_batch, counts_the_primes_around_the_square_of_every_row)
{
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t row = 1; wheel_210_candidate(row_size * row) * wheel_210_candidate(row_size * row) < 1u << 31;
         ++row) {
        const std::uint32_t first = wheel_210_candidate(row_size * row);
        for (std::uint32_t n = first * first - 64; n < first * first + 64; ++n)
            if (qualifies(n))
                numbers.push_back(n);
    }
    expect_counts_by_kind(numbers, 4096);
}

// The same near the square of every candidate of every turn, 3, 5 and 7
// among them: c * c and the odd numbers within 6 of it.
TEST_P(wheel_batch, counts_the_primes_around_the_square_of_every_candidate)
{
    std::vector<std::uint32_t> numbers;
    std::vector<std::uint32_t> candidates = {3, 5, 7};
    for (std::uint32_t k = 0; wheel_210_candidate(k) * wheel_210_candidate(k) < 1u << 31; ++k)
        candidates.push_back(wheel_210_candidate(k));
    for (const std::uint32_t c : candidates)
        for (std::uint32_t n = c * c - 6; n <= c * c + 6; ++n)
            if (qualifies(n))
                numbers.push_back(n);
    expect_counts_by_kind(numbers, 4096);
}

// The numbers whose only small factor is 7, the candidate before the wheel:
// 7 times each prime that keeps the product below 2^31 from the bottom of
// the range and from its top, and the powers of 7, are composite, and no
// candidate of the wheel divides them.
TEST_P(wheel_batch, strikes_the_multiples_of_seven)
{
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t q = 197; numbers.size() < 3000; q += 2)
        if (prime_by_every_divisor(q))
            numbers.push_back(7 * q);
    // The largest odd q with 7q below 2^31, and down from it.
    const std::uint32_t top = ((1u << 31) - 1) / 7;
    for (std::uint32_t q = top - (1 - top % 2); numbers.size() < 6000; q -= 2)
        if (prime_by_every_divisor(q))
            numbers.push_back(7 * q);
    for (std::uint64_t power = 7 * 7 * 7 * 7; power < std::uint64_t{1} << 31; power *= 7)
        numbers.push_back(static_cast<std::uint32_t>(power));
    for (const std::uint32_t n : numbers)
        ASSERT_TRUE(qualifies(n)) << n;
    expect_in_batches(numbers, std::vector<bool>(numbers.size(), false), 4096);
}

// For every prime p a candidate: p * p, p times the next prime (just above
// the square root), and p times the largest prime that keeps the product
// below 2^31, each with p its smallest factor, so that the one candidate
// that divides it is, in turn, the first and the last of every chunk of
// turns and every lane in between. They are all composite; the primes near
// them too must still be counted.
TEST_P(wheel_batch, finds_every_candidate_as_the_smallest_factor)
{
    const std::vector<std::uint32_t> primes = candidate_primes();
    std::vector<std::uint32_t> products;
    auto largest_prime_below = [](std::uint32_t bound) {
        std::uint32_t q = bound - 1;
        while (!prime_by_every_divisor(q))
            --q;
        return q;
    };
    for (std::size_t i = 0; i < primes.size(); ++i) {
        const std::uint32_t p = primes[i];
        products.push_back(p * p);
        if (i + 1 < primes.size())
            products.push_back(p * primes[i + 1]);
        const std::uint32_t q = largest_prime_below(((1u << 31) - 1) / p + 1);
        if (q > p)
            products.push_back(p * q);
    }
    for (const std::uint32_t n : products)
        ASSERT_TRUE(qualifies(n)) << n;
    const std::vector<bool> composite(products.size(), false);
    expect_in_batches(products, composite, 4096);
    // All of them in one batch, beyond the caller's 4096.
    expect_count(products, composite);
    // Mixed with primes near the top, which stay in the batch to its end.
    std::vector<std::uint32_t> mixed;
    std::vector<bool> prime;
    std::uint32_t top_prime = 1u << 31;
    for (std::size_t i = 0; i < products.size(); i += 6) {
        top_prime = largest_prime_below(top_prime);
        mixed.insert(mixed.end(), {products[i], top_prime});
        prime.insert(prime.end(), {false, true});
    }
    expect_in_batches(mixed, prime, 4096);
}

// Batch sizes: every one up to 130, and one less, one more and each
// multiple of 32 (so of 8 lanes and of blocks of 32) up to 4096, and more.
std::vector<std::size_t> batch_sizes()
{
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 130; ++size)
        sizes.push_back(size);
    for (std::size_t multiple = 160; multiple <= 4096; multiple += 32)
        for (const std::size_t size : {multiple - 1, multiple, multiple + 1})
            sizes.push_back(size);
    sizes.push_back(4100);
    sizes.push_back(10000);
    return sizes;
}

// Random numbers the batch takes, of every length from 11 to 31 bits, and
// uniform over the whole range; with the reference's answer for each.
std::vector<std::uint32_t> random_pool(std::size_t size)
{
    std::mt19937 random(37);
    std::uniform_int_distribution<std::uint32_t> bits(11, 31);
    std::vector<std::uint32_t> pool;
    while (pool.size() < size) {
        const std::uint32_t high = pool.size() % 2 ? 1u << bits(random) : 1u << 31;
        const std::uint32_t n = std::uniform_int_distribution<std::uint32_t>(high / 2, high - 1)(random);
        if (qualifies(n))
            pool.push_back(n);
    }
    return pool;
}

TEST_P(wheel_batch, counts_the_primes_of_random_batches_of_many_sizes)
{
    const std::vector<std::uint32_t> pool = random_pool(20000);
    const std::vector<bool> prime = answers(pool);
    std::mt19937 random(1369);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    for (const std::size_t size : batch_sizes()) {
        for (int round = 0; round < 2; ++round) {
            std::vector<std::uint32_t> batch;
            std::vector<bool> batch_prime;
            for (std::size_t i = 0; i < size; ++i) {
                const std::size_t k = pick(random);
                batch.push_back(pool[k]);
                batch_prime.push_back(prime[k]);
            }
            ASSERT_NO_FATAL_FAILURE(expect_count(batch, batch_prime)) << "size " << size;
        }
    }
}

// The function reads and writes numbers[0, count) only: the numbers past
// the end, a composite that the first candidate divides and a prime in
// turn, are neither counted nor changed.
TEST_P(wheel_batch, keeps_to_its_batch)
{
    const std::uint32_t guards[2] = {37 * 37, 2147483647};
    const std::vector<std::uint32_t> pool = random_pool(200);
    for (std::size_t size = 0; size <= 100; ++size) {
        std::vector<std::uint32_t> buffer(size + 40);
        std::size_t primes = 0;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            buffer[i] = i < size ? pool[(size * 7 + i) % pool.size()] : guards[i % 2];
            primes += i < size && prime_by_every_divisor(buffer[i]);
        }
        ASSERT_EQ(GetParam().function(buffer.data(), size), primes) << "size " << size;
        for (std::size_t i = size; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], guards[i % 2]) << "size " << size << ", index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(paths, wheel_batch, testing::ValuesIn(paths), name_by_form());

// The octave test by itself, against the remainder, for every odd d below
// 2^16: at the largest multiple of d below 2^31 and its neighbours, at the
// multiples whose quotients cross each power of two, at 2^31 - 1 and at
// random numbers below 2^31.
TEST(octave_test, is_exact_for_every_odd_candidate_below_2_16)
{
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::uint32_t> below_2_31(0, (1u << 31) - 1);
    for (std::uint32_t d = 3; d < 1u << 16; d += 2) {
        const std::uint32_t inverse = inverse_mod_2_32(d);
        const std::uint32_t threshold = octave_threshold(d);
        const std::uint32_t top = ((1u << 31) - 1) / d * d;
        std::vector<std::uint32_t> numbers = {0, 1, d, d + 1, d - 1, top, top - 1, top + 1, (1u << 31) - 1};
        for (std::uint32_t power = 1; power < 1u << 31 && std::uint64_t{power} * d < 1u << 31; power *= 2)
            for (const std::uint32_t q : {power - 1, power, power + 1})
                numbers.push_back(q * d);
        for (int i = 0; i < 8; ++i)
            numbers.push_back(below_2_31(random));
        for (const std::uint32_t n : numbers)
            ASSERT_EQ(n * inverse < threshold, n % d == 0) << n << " by " << d;
    }
}

// Every form of making a chunk's inverses gives the inverse of each
// candidate of every row a batch can reach and more (to rows_below_2_16,
// where the candidates reach 2^16), in the wheel's order, for chunks of
// every length up to the longest, and writes nothing past them.
TEST(wheel_inverses, are_those_of_each_candidate_in_order)
{
    const tested_form<inverses_maker> makers[] = {
        {"portable", make_wheel_inverses_portable, no_target},
        {"128", FORM_128(make_wheel_inverses_128), LANES_128_TARGET},
        {"avx2", FORM_AVX2(make_wheel_inverses_avx2), WHEEL_BATCH_AVX2_TARGET},
    };
    for (const tested_form<inverses_maker>& maker : makers) {
        if (!form_runs_here(maker))
            continue;
        const char* const name = maker.name;
        const inverses_maker make = maker.function;
        for (std::uint32_t first = 0; first < rows_below_2_16;) {
            const std::uint32_t end = std::min<std::uint32_t>(first + 1 + first % longest_chunk, rows_below_2_16);
            std::vector<std::uint32_t> inverses(row_size * (end - first) + 1, 7);
            make(first, end, inverses.data());
            for (std::uint32_t k = row_size * first; k < row_size * end; ++k) {
                const std::uint32_t d = wheel_210_candidate(k);
                ASSERT_EQ(d * inverses[k - row_size * first], 1u) << name << ", " << d;
            }
            EXPECT_EQ(inverses.back(), 7u) << name << ": written past the chunk";
            first = end;
        }
    }
}

// The wheel's candidates are the numbers above 10 prime to 210, each once
// and in increasing order, up to the last of the rows the batch can reach;
// and what the bounds of the method take of them holds: two in a row differ
// by at most 10, candidate k is at least k + 11, and the last row's last
// candidate is below 2^16, the next row's is not.
TEST(wheel_210, holds_every_number_prime_to_210_in_order)
{
    const auto prime_to_210 = [](std::uint32_t n) { return n % 2 != 0 && n % 3 != 0 && n % 5 != 0 && n % 7 != 0; };
    std::uint32_t k = 0;
    for (std::uint32_t n = 11; k < row_size * rows_below_2_16; ++n) {
        if (!prime_to_210(n))
            continue;
        ASSERT_EQ(wheel_210_candidate(k), n) << "candidate " << k;
        ASSERT_GE(n, k + 11);
        if (k > 0) {
            ASSERT_LE(n - wheel_210_candidate(k - 1), 10u) << n;
        }
        ++k;
    }
    EXPECT_LT(wheel_210_candidate(row_size * rows_below_2_16 - 1), 1u << 16);
    EXPECT_GE(wheel_210_candidate(row_size * (rows_below_2_16 + 1) - 1), 1u << 16);
}

}  // namespace
