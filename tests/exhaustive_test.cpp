// The whole domain: every n in [0, 2^31) through is_prime and count_primes,
// against a segmented sieve of Eratosthenes, and through is_perfect and
// count_perfect, which must report exactly 1, 6, 28, 496, 8128 and 33550336.
// The counts take the numbers in batches as the loop hands them over. Split
// across every processor this process may run on; opt-in, as it takes
// minutes: its workflows (`cmake --workflow --preset exhaustive`) run it by
// its CTest label and say so in NUMBERFILTERS_EXHAUSTIVE_RUN, and elsewhere
// (a plain `ctest`) each test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "count_perfect.h"
#include "count_primes.h"
#include "filter_loop.h"
#include "is_perfect.h"
#include "is_prime.h"

namespace {

// The sweep, skipped unless its workflow runs it.
class exhaustive : public testing::Test {
protected:
    void SetUp() override
    {
        const char* run = std::getenv("NUMBERFILTERS_EXHAUSTIVE_RUN");
        if (run == nullptr || std::string(run) != "1")
            GTEST_SKIP() << "the exhaustive sweep runs in its own workflows only (cmake --workflow --preset "
                            "exhaustive, or NUMBERFILTERS_EXHAUSTIVE_RUN=1 ctest -L exhaustive)";
    }
};

// The processors this process may run on (a taskset or a container's
// cpuset may allow fewer than the machine has), and at least one.
unsigned processors_to_use()
{
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Worker threads claim fixed-width segments from one shared counter, and each test hands them a
// lambda to run on every segment. The prime tests compute the base primes once, share them
// read-only and sieve each segment afresh as the reference; the perfect-number tests compare with
// a fixed list. Results gather in atomics or a locked vector, and are asserted only after all
// threads have joined.
constexpr std::uint32_t top = 1u << 31;
// Must divide 2^31, so that the last segment ends exactly at top: 2^31 / 2^22 gives 512 segments.
constexpr std::uint32_t segment = 1u << 22;

// The primes up to the square root of 2^31, by a plain sieve.
std::vector<std::uint32_t> base_primes()
{
    // 46340 squared is 2147395600, below 2^31, and 46341 squared is above it, so every composite
    // below 2^31 has a prime factor under this limit. It also keeps p * p within 32 bits.
    constexpr std::uint32_t limit = 46341;
    std::vector<bool> composite(limit, false);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t p = 2; p < limit; ++p) {
        if (composite[p])
            continue;
        primes.push_back(p);
        for (std::uint32_t m = p * p; m < limit; m += p)
            composite[m] = true;
    }
    return primes;
}

// Runs `check(low, high)` over the segments of [0, 2^31) on every core.
template <typename Check>
void over_all_segments(Check check)
{
    std::atomic<std::uint32_t> next{0};
    std::vector<std::thread> threads;
    const unsigned count = processors_to_use();
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back([&] {
            for (std::uint32_t low; (low = next.fetch_add(segment)) < top;)
                check(low, low + segment);
        });
    for (auto& thread : threads)
        thread.join();
}

// Whether each n in [low, high) is prime, by the sieve.
std::vector<bool> sieve_segment(const std::vector<std::uint32_t>& primes, std::uint32_t low, std::uint32_t high)
{
    std::vector<bool> prime(high - low, true);
    for (const std::uint32_t p : primes) {
        // A composite below high has a prime factor whose square is below high too, so larger
        // primes have nothing left to mark.
        if (std::uint64_t{p} * p >= high)
            break;
        // The first multiple of p at or above low, but not below p * p, so that p itself stays
        // prime. For low = 4194304 and p = 3 it is 4194306; for low = 0 it is 9.
        std::uint64_t m = std::max<std::uint64_t>(std::uint64_t{p} * p, (std::uint64_t{low} + p - 1) / p * p);
        for (; m < high; m += p)
            prime[m - low] = false;
    }
    // No prime's multiples reach 0 and 1, since marking starts at p * p; only the segment from 0
    // enters this loop.
    for (std::uint32_t n = low; n < 2 && n < high; ++n)
        prime[n - low] = false;
    return prime;
}

// The numbers [first, first + size) as a batch.
std::vector<std::int32_t> batch_from(std::uint32_t first, std::size_t size)
{
    std::vector<std::int32_t> batch(size);
    for (std::size_t i = 0; i < size; ++i)
        batch[i] = static_cast<std::int32_t>(first + i);
    return batch;
}

TEST_F(exhaustive, count_primes_agrees_with_a_sieve_below_2_31_batch_by_batch)
{
    const std::vector<std::uint32_t> primes = base_primes();
    std::atomic<std::uint64_t> wrong_batches{0};
    std::atomic<std::uint64_t> prime_count{0};
    std::atomic<std::uint32_t> first_wrong{0};
    over_all_segments([&](std::uint32_t low, std::uint32_t high) {
        const std::vector<bool> prime = sieve_segment(primes, low, high);
        for (std::uint32_t first = low; first < high; first += number_batch_size) {
            const std::vector<std::int32_t> batch = batch_from(first, number_batch_size);
            const std::size_t expected = static_cast<std::size_t>(
                std::count(prime.begin() + (first - low), prime.begin() + (first - low + number_batch_size), true));
            prime_count += expected;
            if (count_primes(batch.data(), batch.size()) != expected && wrong_batches++ == 0)
                first_wrong = first;
        }
    });
    EXPECT_EQ(wrong_batches.load(), 0u) << "first in the batch from " << first_wrong.load();
    EXPECT_EQ(prime_count.load(), 105097565u) << "the primes below 2^31";
}

TEST_F(exhaustive, count_perfect_counts_exactly_the_known_numbers_below_2_31_batch_by_batch)
{
    const std::vector<std::uint32_t> known{1, 6, 28, 496, 8128, 33550336};
    std::atomic<std::uint64_t> wrong_batches{0};
    std::atomic<std::uint64_t> reported{0};
    over_all_segments([&](std::uint32_t low, std::uint32_t high) {
        for (std::uint32_t first = low; first < high; first += number_batch_size) {
            const std::vector<std::int32_t> batch = batch_from(first, number_batch_size);
            const auto expected = static_cast<std::size_t>(std::count_if(
                known.begin(), known.end(), [&](std::uint32_t n) { return n >= first && n - first < number_batch_size; }));
            const std::size_t counted = count_perfect(batch.data(), batch.size());
            reported += counted;
            wrong_batches += counted != expected;
        }
    });
    EXPECT_EQ(wrong_batches.load(), 0u);
    EXPECT_EQ(reported.load(), 6u);
}

TEST_F(exhaustive, is_prime_agrees_with_a_sieve_below_2_31)
{
    const std::vector<std::uint32_t> primes = base_primes();
    std::atomic<std::uint64_t> disagreements{0};
    std::atomic<std::uint64_t> prime_count{0};
    std::atomic<std::uint32_t> first_wrong{0};
    over_all_segments([&](std::uint32_t low, std::uint32_t high) {
        const std::vector<bool> prime = sieve_segment(primes, low, high);
        std::uint64_t wrong = 0;
        std::uint64_t found = 0;
        for (std::uint32_t n = low; n < high; ++n) {
            const bool expected = prime[n - low];
            found += expected;
            if (is_prime(static_cast<std::int32_t>(n)) != expected && wrong++ == 0)
                first_wrong = n;
        }
        disagreements += wrong;
        prime_count += found;
    });
    EXPECT_EQ(disagreements.load(), 0u) << "first at " << first_wrong.load();
    EXPECT_EQ(prime_count.load(), 105097565u) << "the primes below 2^31";
}

TEST_F(exhaustive, is_perfect_reports_exactly_the_known_numbers_below_2_31)
{
    std::mutex lock;
    std::vector<std::uint32_t> reported;
    over_all_segments([&](std::uint32_t low, std::uint32_t high) {
        for (std::uint32_t n = low; n < high; ++n) {
            if (is_perfect(static_cast<std::int32_t>(n))) {
                const std::lock_guard<std::mutex> guard(lock);
                reported.push_back(n);
            }
        }
    });
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<std::uint32_t>{1, 6, 28, 496, 8128, 33550336}));
}

}  // namespace
