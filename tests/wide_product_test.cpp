// The exact comparison of two 64-bit products against products made by
// shifting and adding, one bit of a factor at a time, into two 64-bit
// halves: dense around the sizes where the halves' carries happen (2^32,
// 2^64, and products on both sides of them), and in the range the early
// stop of perfectfilter's divisor sum takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "wide_product.h"

namespace {

// a * b by long multiplication in base 2: for each set bit i of b, a shifted
// left by i added into the 128-bit sum, with its carry.
wide_number product_by_shifts(std::uint64_t a, std::uint64_t b)
{
    wide_number sum{0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        if ((b >> i & 1) == 0)
            continue;
        const std::uint64_t low = a << i;
        const std::uint64_t high = i == 0 ? 0 : a >> (64 - i);
        const std::uint64_t new_low = sum.low + low;
        sum.high += high + (new_low < low ? 1 : 0);
        sum.low = new_low;
    }
    return sum;
}

bool below_by_shifts(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    const wide_number left = product_by_shifts(a, b);
    const wide_number right = product_by_shifts(c, d);
    return left.high < right.high || (left.high == right.high && left.low < right.low);
}

// Factors around each place where a half's carry or the top bit changes:
// 0 and 1, and the numbers within 3 of 2^16, 2^31, 2^32, 2^33, 2^37 and
// 2^48, of 2^63 and below 2^64.
std::vector<std::uint64_t> edge_factors()
{
    std::vector<std::uint64_t> factors{0, 1, 2, 3};
    for (const unsigned bits : {16u, 31u, 32u, 33u, 37u, 48u, 63u})
        for (std::uint64_t k = 0; k < 7; ++k)
            factors.push_back((std::uint64_t{1} << bits) - 3 + k);
    for (std::uint64_t k = 1; k <= 4; ++k)
        factors.push_back(0 - k);
    for (const std::uint64_t f : {0xffffffffull * 0xffffffffull, 0x8000000180000000ull, 0xaaaaaaaa55555555ull})
        factors.push_back(f);
    return factors;
}

TEST(wide_product, products_of_the_edge_factors_are_exact)
{
    const std::vector<std::uint64_t> factors = edge_factors();
    for (const std::uint64_t a : factors)
        for (const std::uint64_t b : factors) {
            const wide_number got = wide_product(a, b);
            const wide_number want = product_by_shifts(a, b);
            ASSERT_EQ(got.high, want.high) << a << " * " << b;
            ASSERT_EQ(got.low, want.low) << a << " * " << b;
        }
}

// Each pair of edge products compared both ways, and each against itself
// with a factor one more or one less: products equal, one apart, and one
// factor apart, near 2^64 and past it.
TEST(wide_product, comparisons_of_edge_products_are_exact)
{
    const std::vector<std::uint64_t> factors = edge_factors();
    for (const std::uint64_t a : factors)
        for (const std::uint64_t b : factors) {
            ASSERT_FALSE(product_below(a, b, a, b)) << a << " * " << b;
            ASSERT_FALSE(product_below(a, b, b, a)) << a << " * " << b;
            for (const std::uint64_t c : {a - 1, a + 1, b - 1, b + 1})
                for (const std::uint64_t d : {a, b})
                    ASSERT_EQ(product_below(a, b, c, d), below_by_shifts(a, b, c, d)) << a << " * " << b << " vs " << c << " * " << d;
        }
    for (const std::uint64_t a : factors)
        for (const std::uint64_t b : factors)
            for (const std::uint64_t c : factors)
                ASSERT_EQ(product_below(a, b, c, b + 1), below_by_shifts(a, b, c, b + 1)) << a << " " << b << " " << c;
}

// Products that differ only in their high half, or only in the lowest bit
// of the low half, where the carry out of the middle column decides.
TEST(wide_product, comparisons_where_one_half_decides_are_exact)
{
    const std::uint64_t top = 0xffffffffffffffffull;
    // (2^64 - 2)(2^64 - 1) against (2^64 - 1)^2, the largest products.
    EXPECT_TRUE(product_below(top - 1, top, top, top));
    EXPECT_FALSE(product_below(top, top, top - 1, top));
    // 2^32 * 2^32 = 2^64 against (2^64 - 1) * 1: only the high half differs.
    EXPECT_TRUE(product_below(top, 1, std::uint64_t{1} << 32, std::uint64_t{1} << 32));
    EXPECT_FALSE(product_below(std::uint64_t{1} << 32, std::uint64_t{1} << 32, top, 1));
    // (2^32 + 1)^2 = 2^64 + 2^33 + 1 against 2^64 + 2^33: the low bit.
    const std::uint64_t above = (std::uint64_t{1} << 32) + 1;
    EXPECT_TRUE(product_below(std::uint64_t{1} << 33, (std::uint64_t{1} << 31) + 1, above, above));
    EXPECT_FALSE(product_below(above, above, std::uint64_t{1} << 33, (std::uint64_t{1} << 31) + 1));
}

// Random factors of the early stop's sizes (targets and sigma * m below
// 2^37, the bound's terms below 2^31), and random factors of every size,
// with the right side made equal, one above and one below the left.
TEST(wide_product, random_comparisons_are_exact)
{
    std::mt19937_64 random(31);
    for (int i = 0; i < 200000; ++i) {
        const unsigned bits_a = i % 2 == 0 ? 37 : 1 + random() % 64;
        const unsigned bits_b = i % 2 == 0 ? 31 : 1 + random() % 64;
        const std::uint64_t a = random() >> (64 - bits_a);
        const std::uint64_t b = random() >> (64 - bits_b);
        const std::uint64_t c = random() >> (64 - bits_a);
        const std::uint64_t d = random() >> (64 - bits_b);
        ASSERT_EQ(product_below(a, b, c, d), below_by_shifts(a, b, c, d)) << a << " " << b << " " << c << " " << d;
        ASSERT_EQ(product_below(a, b, a + 1, b), below_by_shifts(a, b, a + 1, b)) << a << " " << b;
        ASSERT_EQ(product_below(a + 1, b, a, b), below_by_shifts(a + 1, b, a, b)) << a << " " << b;
    }
}

}  // namespace
