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

#include "case_name.h"
#include "skip_reason.h"
#include "split_by_size.h"
#include "wheel_batch.h"

namespace {

struct split_form {
    const char* name;
    split_sizes (*split)(const std::int32_t*, std::size_t, std::uint32_t, bool, std::uint16_t*, std::uint32_t*);
    bool available;  // on this build and processor
};

const split_form split_forms[] = {
    {"split_by_size", split_by_size, true},
    {"split_by_size_portable", split_by_size_portable, true},
#ifdef NUMBERFILTERS_HAVE_AVX512
    {"split_by_size_avx512", split_by_size_avx512, processor_paths().batch == batch_path::avx512},
#else
    {"split_by_size_avx512", nullptr, false},
#endif
};

class split : public testing::TestWithParam<split_form> {
protected:
    void SetUp() override
    {
        if (!GetParam().available)
            GTEST_SKIP() << skip_reason(GetParam().name);
    }
};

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
                        GetParam().split(numbers.data(), size, limit, odd_only, small.data(), large.data());
                    const std::string where = std::string(GetParam().name) + ", limit " + std::to_string(limit) +
                                              (odd_only ? ", odd only" : "") + ", size " + std::to_string(size);
                    ASSERT_EQ(got.small, small_expected.size()) << where;
                    ASSERT_EQ(got.large, large_expected.size()) << where;
                    ASSERT_EQ(std::vector<std::uint16_t>(small.begin(), small.begin() + got.small), small_expected)
                        << where;
                    ASSERT_EQ(std::vector<std::uint32_t>(large.begin(), large.begin() + got.large), large_expected)
                        << where;
                    for (std::size_t k = size + split_slack; k < small.size(); ++k) {
                        ASSERT_EQ(small[k], 0xbeef) << where << ": written past the room";
                        ASSERT_EQ(large[k], 0xdeadbeefu) << where << ": written past the room";
                    }
                }
            }
        }
    }
}

void PrintTo(const split_form& c, std::ostream* os) { print_case(c, os); }
INSTANTIATE_TEST_SUITE_P(forms, split, testing::ValuesIn(split_forms),
                         [](const testing::TestParamInfo<split_form>& info) { return std::string(info.param.name); });

}  // namespace
