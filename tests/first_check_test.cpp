// perfectfilter's count of large numbers, in each of its forms, against
// is_perfect number by number (which the rest of the suite checks against
// the plain divisor sum): dense ranges at both ends of the range and around
// the largest perfect numbers, numbers whose factored part's divisor sum
// divides a target, numbers of 2, 3 and 5 alone times a prime, values from
// 2^31 up (negative numbers), and every batch length around the vectors'.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "count_large_perfect.h"
#include "forms.h"
#include "is_perfect.h"
#include "smooth_numbers.h"

namespace {

using check_form = tested_form<std::size_t (*)(std::uint32_t*, std::size_t)>;

const check_form check_forms[] = {
    {"count_large_perfect", count_large_perfect, no_target},
    {"count_large_perfect_portable", count_large_perfect_portable, no_target},
    {"count_large_perfect_128", FORM_128(count_large_perfect_128), LANES_128_TARGET},
    {"count_large_perfect_avx2", FORM_AVX2(count_large_perfect_avx2), FIRST_CHECK_AVX2_TARGET},
    {"count_large_perfect_avx512", FORM_AVX512(count_large_perfect_avx512), FIRST_CHECK_AVX512_TARGET},
};

class first_check : public form_test<check_form> {
protected:

    // Counts `numbers` in batches of `batch` and each number by itself in
    // a batch of its own where a batch's count is wrong.
    void expect_like_is_perfect(const std::vector<std::uint32_t>& numbers, std::size_t batch) const
    {
        for (std::size_t i = 0; i < numbers.size(); i += batch) {
            const std::size_t end = i + batch < numbers.size() ? i + batch : numbers.size();
            std::vector<std::uint32_t> part(numbers.begin() + i, numbers.begin() + end);
            std::size_t expected = 0;
            for (const std::uint32_t n : part)
                expected += is_perfect(static_cast<std::int32_t>(n));
            if (GetParam().function(part.data(), part.size()) == expected)
                continue;
            for (std::size_t k = i; k < end; ++k) {
                std::uint32_t one = numbers[k];
                ASSERT_EQ(GetParam().function(&one, 1), is_perfect(static_cast<std::int32_t>(numbers[k]))) << numbers[k];
            }
            FAIL() << GetParam().name << ": a batch from " << numbers[i] << " is miscounted";
        }
    }
};

std::vector<std::uint32_t> range(std::uint32_t low, std::uint32_t high)
{
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = low; n < high; ++n)
        numbers.push_back(n);
    return numbers;
}

// Numbers whose targets lie at the check's bounds, or nearly: n = f * m,
// f of 2, 3 and 5 alone and m prime to 30, the exact bounds of each count
// K of candidates (products of 7, 11, ... with their products less 1 as
// below) and j: for target T = 2n + j * 2^32, T * below = s * m * product
// (the upper bound) where m = j * 2^32 * below / (s * product - 2f *
// below), and T = s * (m + 1) (the lower one) where m = (j * 2^32 - s) /
// (s - 2f); the m prime to 30 nearest each.
std::vector<std::uint32_t> numbers_at_the_bounds()
{
    constexpr std::uint64_t top = std::uint64_t{1} << 31;
    constexpr double wrap = 0x1p32;
    std::vector<std::uint32_t> numbers;
    const auto add_near = [&](std::uint64_t f, double m) {
        if (!(m > 1 && m * static_cast<double>(f) < static_cast<double>(top)))
            return;
        const auto middle = static_cast<std::uint64_t>(m);
        for (std::uint64_t q = middle > 40 ? middle - 40 : 1; q <= middle + 40; ++q)
            if (q % 2 != 0 && q % 3 != 0 && q % 5 != 0 && f * q >= 1024 && f * q < top)
                numbers.push_back(static_cast<std::uint32_t>(f * q));
    };
    for (const smooth_part& part : smooth_parts_below(top)) {
        const double f = static_cast<double>(part.f);
        const double sigma = static_cast<double>(part.sigma);
        double product = 1;
        double below = 1;
        for (const double c : {7.0, 11.0, 13.0, 17.0, 19.0, 23.0, 29.0}) {
            product *= c;
            below *= c - 1;
            for (double j = 0; j < 4; ++j) {
                if (sigma * product > 2 * f * below)
                    add_near(part.f, j * wrap * below / (sigma * product - 2 * f * below));
                if (sigma > 2 * f)
                    add_near(part.f, (j * wrap - sigma) / (sigma - 2 * f));
            }
        }
    }
    return numbers;
}

TEST_P(first_check, counts_like_is_perfect_over_dense_ranges)
{
    for (const auto& [low, high] : {std::pair{1024u, 400000u}, {(1u << 31) - 400000, 1u << 31},
                                    {33550336u - 200000, 33550336u + 200000}})
        ASSERT_NO_FATAL_FAILURE(expect_like_is_perfect(range(low, high), 4096));
}

// The perfect numbers by themselves and with their neighbours, and numbers
// the first check cannot rule out at once: f * q with f of 2, 3 and 5 alone
// and q a multiple of sigma(f) / gcd(sigma(f), 2f) (so that sigma(f) divides
// 2n), f times the primes from 7 to 47 (the rest after 2, 3 and 5 below 49),
// 2^k times the primes around 2^(k+1), and the numbers at the bounds.
TEST_P(first_check, counts_like_is_perfect_where_the_check_cannot_decide)
{
    std::vector<std::uint32_t> numbers = {8128, 33550336};
    for (const std::uint32_t perfect : {8128u, 33550336u})
        for (std::uint32_t n = perfect - 40; n <= perfect + 40; ++n)
            numbers.push_back(n);
    constexpr std::uint64_t top = std::uint64_t{1} << 31;
    for (const auto& [f, sigma, r] : smooth_parts_below(top))
        for (const std::uint64_t q : {r, 7 * r, 11 * r, std::uint64_t{7}, std::uint64_t{11}, std::uint64_t{13},
                                      std::uint64_t{31}, std::uint64_t{37}, std::uint64_t{41}, std::uint64_t{43},
                                      std::uint64_t{47}, std::uint64_t{49}, std::uint64_t{53}})
            if (f * q >= 1024 && f * q < top)
                numbers.push_back(static_cast<std::uint32_t>(f * q));
    for (std::uint64_t k = 1; k < 30; ++k)
        for (std::uint64_t p = (std::uint64_t{2} << k) - 20; p < (std::uint64_t{2} << k) + 20; ++p)
            if ((p << k) >= 1024 && (p << k) < top)
                numbers.push_back(static_cast<std::uint32_t>(p << k));
    const std::vector<std::uint32_t> at_the_bounds = numbers_at_the_bounds();
    numbers.insert(numbers.end(), at_the_bounds.begin(), at_the_bounds.end());
    ASSERT_NO_FATAL_FAILURE(expect_like_is_perfect(numbers, 4096));
    ASSERT_NO_FATAL_FAILURE(expect_like_is_perfect(numbers, 1));
}

// Batches of every length to past two vectors' worth, at every offset of a
// shuffled pool with perfect numbers and negative ones mixed in: a lane
// outside the batch must not count, nor be read.
TEST_P(first_check, counts_batches_of_every_length)
{
    std::mt19937 random(8128);
    std::vector<std::uint32_t> pool;
    for (int i = 0; i < 400; ++i) {
        const auto draw = [&](std::uint32_t below) { return static_cast<std::uint32_t>(random() % below); };
        const std::uint32_t kinds[] = {1024 + draw(100000), draw(0x80000000u) | 0x80000000u, 8128, 33550336,
                                       1024 + draw(0x7ffffc00u)};
        pool.push_back(kinds[random() % 5]);
    }
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at + length <= pool.size(); at += 37) {
            std::vector<std::uint32_t> buffer(pool.begin() + at, pool.begin() + at + length);
            std::size_t expected = 0;
            for (const std::uint32_t n : buffer)
                expected += is_perfect(static_cast<std::int32_t>(n));
            buffer.resize(length + 16, 8128);  // reported, if a lane past the end were counted
            ASSERT_EQ(GetParam().function(buffer.data(), length), expected) << "length " << length << " at " << at;
        }
    }
}

#if defined(NUMBERFILTERS_HAVE_128) || defined(NUMBERFILTERS_HAVE_AVX2)
// The first check of divisor_sum.cpp written plainly, with exact integers:
// whether some target 2n + j * 2^32 with sigma(f) * (m + 1) <= T <
// sigma(f) * m * product / below is a multiple of sigma(f), for f the part
// of n made of 2, 3 and 5 and m = n / f; and m < 49, where it does not
// decide.
bool first_check_may_report(std::uint32_t n)
{
    if (n >= 1u << 31)
        return false;
    std::uint64_t m = n;
    std::uint64_t sigma = 1;
    for (const std::uint64_t p : {2u, 3u, 5u}) {
        std::uint64_t power_sum = 1;
        std::uint64_t power = 1;
        for (; m % p == 0; m /= p)
            power_sum += power *= p;
        sigma *= power_sum;
    }
    if (m < 49)
        return true;
    unsigned __int128 product = 1;
    unsigned __int128 below = 1;
    for (const std::uint64_t c : {7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u}) {
        if (product * c > m)
            break;
        product *= c;
        below *= c - 1;
    }
    for (std::uint64_t target = 2 * std::uint64_t{n}; target * below < sigma * m * product; target += 1ull << 32)
        if (target >= sigma * (m + 1) && target % sigma == 0)
            return true;
    return false;
}

// The vector forms of the check by themselves: kept[i] set where a form
// cannot rule out numbers[i].
using keep_form = tested_form<void (*)(const std::uint32_t*, std::size_t, bool*)>;

const keep_form keep_forms[] = {
    {"lanes_128", FORM_128(first_check_kept_128), LANES_128_TARGET},
    {"avx2", FORM_AVX2(first_check_kept_avx2), FIRST_CHECK_AVX2_TARGET},
    {"avx512", FORM_AVX512(first_check_kept_avx512), FIRST_CHECK_AVX512_TARGET},
};

class first_check_vectors : public form_test<keep_form> {};

// Random numbers of every size, the families the check cannot decide at
// once, numbers rich in small factors (whose bounds are the widest), those
// at the bounds and the top of the range.
std::vector<std::uint32_t> numbers_to_check()
{
    std::mt19937 random(2);
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 200000; ++i)
        numbers.push_back(1024 + static_cast<std::uint32_t>(random() % ((1u << (11 + i % 20)) - 1024 + 1)));
    for (std::uint32_t n = (1u << 31) - 100000; n < 1u << 31; ++n)
        numbers.push_back(n);
    constexpr std::uint64_t top = std::uint64_t{1} << 31;
    for (const smooth_part& part : smooth_parts_below(top))
        for (std::uint64_t q = 1; q < 200 && part.f * q < top; ++q)
            if (part.f * q >= 1024)
                numbers.push_back(static_cast<std::uint32_t>(part.f * q));
    const std::vector<std::uint32_t> at_the_bounds = numbers_at_the_bounds();
    numbers.insert(numbers.end(), at_the_bounds.begin(), at_the_bounds.end());
    return numbers;
}

// Each vector form rules out only numbers the exact check rules out, and
// decides nearly every number the exact check decides: over the whole list
// at once, and in runs of every length around a group's and a part's
// (2048 numbers) at shifting offsets, so that every lane of every group and
// every edge of a part holds each kind of number.
TEST_P(first_check_vectors, rule_out_only_what_the_exact_check_does)
{
    const std::vector<std::uint32_t> numbers = numbers_to_check();
    std::vector<bool> may_report;
    std::size_t exact_kept = 0;
    for (const std::uint32_t n : numbers) {
        may_report.push_back(first_check_may_report(n));
        exact_kept += may_report.back();
    }
    std::unique_ptr<bool[]> kept(new bool[numbers.size()]);
    GetParam().function(numbers.data(), numbers.size(), kept.get());
    std::size_t kept_count = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        kept_count += kept[i];
        if (may_report[i]) {
            ASSERT_TRUE(kept[i]) << numbers[i] << " ruled out";
        }
    }
    EXPECT_LT(kept_count, exact_kept + numbers.size() / 100);

    std::size_t at = 0;
    for (const std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 511, 512, 513, 1023, 1024, 1025,
                                      2047, 2048, 2049, 3000, 4095, 4096, 4097, 5000}) {
        for (int shift = 0; shift < 8 && at + length <= numbers.size(); ++shift, at += length + 1) {
            std::unique_ptr<bool[]> run(new bool[length]);
            GetParam().function(numbers.data() + at, length, run.get());
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ(run[i], kept[at + i]) << numbers[at + i] << " at " << i << " of a run of " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(forms, first_check_vectors, testing::ValuesIn(keep_forms), name_by_form());
#endif

INSTANTIATE_TEST_SUITE_P(forms, first_check, testing::ValuesIn(check_forms), name_by_form());

}  // namespace
