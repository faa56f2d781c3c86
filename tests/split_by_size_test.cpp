// Splitting a batch by size, in each form, against the plain split: the
// small numbers in order as 16-bit numbers, the others in order (the odd
// ones only where asked), for batches of every length around the vectors'
// and with numbers of every kind, and nothing written past the room the
// arrays are given.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "forms.h"
#include "split_by_size.h"
#include "stage_paths.h"

namespace {

using split_function = split_sizes (*)(const std::int32_t*, std::size_t, std::uint32_t, bool, std::uint16_t*,
                                       std::uint32_t*);

// How far past the batch's size a form may write.
struct split_room {
    std::size_t slack;
};

using split_form = tested_form<split_function, split_room>;

const split_form split_forms[] = {
    {"split_by_size", split_by_size, no_target, {split_slack}},
    {"split_by_size_portable", split_by_size_portable, no_target, {split_slack_portable}},
    {"split_by_size_128", FORM_128(split_by_size_128), LANES_128_TARGET, {split_slack_128}},
    {"split_by_size_avx2", FORM_AVX2(split_by_size_avx2), SPLIT_AVX2_TARGET, {split_slack_avx2}},
    {"split_by_size_avx512", FORM_AVX512(split_by_size_avx512), SPLIT_AVX512_TARGET, {split_slack_avx512}},
};

class split : public form_test<split_form> {};

// Small numbers, the limit and its neighbours, large odd and even ones, and
// values from 2^31 up (negative numbers), in runs of one kind and mixed.
std::vector<std::int32_t> batch_of(std::mt19937& random, std::size_t size, std::uint32_t limit)
{
    std::vector<std::int32_t> numbers(size);
    const int runs = static_cast<int>(random() % 3);
    for (std::size_t i = 0; i < size; ++i) {
        const int kind = runs == 0 ? static_cast<int>(random() % 6) : runs == 1 ? 0 : static_cast<int>(i / 9 % 6);
        const std::uint32_t picks[] = {static_cast<std::uint32_t>(random() % limit), limit - 1 + static_cast<std::uint32_t>(random() % 3),
                                       static_cast<std::uint32_t>(random()) >> 1, (static_cast<std::uint32_t>(random()) >> 1) | 1,
                                       static_cast<std::uint32_t>(random()) | 0x80000000u, 0};
        numbers[i] = static_cast<std::int32_t>(picks[kind]);
    }
    return numbers;
}

TEST_P(split, gathers_each_number_where_it_belongs_in_order)
{
    std::mt19937 random(1024);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 70; ++size)
        sizes.push_back(size);
    sizes.push_back(4096);
    for (const std::uint32_t limit : {1369u, 1024u, 65536u}) {
        for (const bool odd_only : {false, true}) {
            for (const std::size_t size : sizes) {
                for (int round = 0; round < 4; ++round) {
                    const std::vector<std::int32_t> numbers = batch_of(random, size, limit);
                    std::vector<std::uint16_t> small_expected;
                    std::vector<std::uint32_t> large_expected;
                    for (const std::int32_t number : numbers) {
                        const auto n = static_cast<std::uint32_t>(number);
                        if (n < limit)
                            small_expected.push_back(static_cast<std::uint16_t>(n));
                        else if (!odd_only || n % 2 != 0)
                            large_expected.push_back(n);
                    }
                    // The room the caller gives, and guards after it.
                    std::vector<std::uint16_t> small(size + split_slack + 4, 0xbeef);
                    std::vector<std::uint32_t> large(size + split_slack + 4, 0xdeadbeef);
                    const split_sizes got =
                        GetParam().function(numbers.data(), size, limit, odd_only, small.data(), large.data());
                    const std::string where = std::string(GetParam().name) + ", limit " + std::to_string(limit) +
                                              (odd_only ? ", odd only" : "") + ", size " + std::to_string(size);
                    ASSERT_EQ(got.small, small_expected.size()) << where;
                    ASSERT_EQ(got.large, large_expected.size()) << where;
                    ASSERT_EQ(std::vector<std::uint16_t>(small.begin(), small.begin() + got.small), small_expected)
                        << where;
                    ASSERT_EQ(std::vector<std::uint32_t>(large.begin(), large.begin() + got.large), large_expected)
                        << where;
                    for (std::size_t k = size + GetParam().extra.slack; k < small.size(); ++k) {
                        ASSERT_EQ(small[k], 0xbeef) << where << ": written past its slack";
                        ASSERT_EQ(large[k], 0xdeadbeefu) << where << ": written past its slack";
                    }
                }
            }
        }
    }
}

// Batches of one kind each, so that every number goes one way and each
// array gets all of them: into arrays of exactly the room the form says it
// needs (size + its slack, at most the callers' split_slack), so that a
// store past it is one past the allocation (which AddressSanitizer
// reports), and checked against the plain split.
TEST_P(split, fills_either_array_alone_within_its_slack)
{
    std::mt19937 random(4096);
    const std::uint32_t limit = 1369;
    struct kind {
        const char* name;
        std::uint32_t (*pick)(std::mt19937&, std::uint32_t limit);
    };
    const kind kinds[] = {
        {"all small", [](std::mt19937& r, std::uint32_t below) { return static_cast<std::uint32_t>(r() % below); }},
        {"all large and odd", [](std::mt19937& r, std::uint32_t) { return static_cast<std::uint32_t>(r()) | 1; }},
        {"all large and even",
         [](std::mt19937& r, std::uint32_t) { return (static_cast<std::uint32_t>(r()) | 0x10000u) & ~1u; }},
    };
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 40; ++size)
        sizes.push_back(size);
    for (const std::size_t size : {63u, 64u, 65u, 4095u, 4096u})
        sizes.push_back(size);
    for (const kind& k : kinds) {
        for (const bool odd_only : {false, true}) {
            for (const std::size_t size : sizes) {
                std::vector<std::int32_t> numbers(size);
                for (auto& n : numbers)
                    n = static_cast<std::int32_t>(k.pick(random, limit));
                std::vector<std::uint16_t> small_expected(size + split_slack);
                std::vector<std::uint32_t> large_expected(size + split_slack);
                const split_sizes expected = split_by_size_portable(numbers.data(), size, limit, odd_only,
                                                                    small_expected.data(), large_expected.data());
                ASSERT_LE(GetParam().extra.slack, split_slack);
                std::vector<std::uint16_t> small(size + GetParam().extra.slack);
                std::vector<std::uint32_t> large(size + GetParam().extra.slack);
                const split_sizes got =
                    GetParam().function(numbers.data(), size, limit, odd_only, small.data(), large.data());
                const std::string where = std::string(GetParam().name) + ", " + k.name +
                                          (odd_only ? ", odd only" : "") + ", size " + std::to_string(size);
                ASSERT_EQ(got.small, expected.small) << where;
                ASSERT_EQ(got.large, expected.large) << where;
                small.resize(got.small);
                small_expected.resize(expected.small);
                large.resize(got.large);
                large_expected.resize(expected.large);
                ASSERT_EQ(small, small_expected) << where;
                ASSERT_EQ(large, large_expected) << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(forms, split, testing::ValuesIn(split_forms), name_by_form());

}  // namespace
