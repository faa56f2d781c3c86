// The exact comparison of two 64-bit products, in halves and as the build
// takes it (in 128-bit integers where the target has them), against
// products made by shifting and adding, one bit of a factor at a time, into
// two 64-bit halves: dense around the sizes where the halves' carries
// happen (2^32, 2^64, and products on both sides of them), and in the range
// the early stop of perfectfilter's divisor sum takes.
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

// Each form of the comparison: in halves, which every target has, and the
// one the build takes.
struct comparison_form {
    const char* name;
    bool (*below)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t);
};
const comparison_form forms[] = {{"in halves", product_below_in_halves}, {"as built", product_below}};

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
void compare_edge_products(const comparison_form& form)
{
    const std::vector<std::uint64_t> factors = edge_factors();
    for (const std::uint64_t a : factors)
        for (const std::uint64_t b : factors) {
            ASSERT_FALSE(form.below(a, b, a, b)) << a << " * " << b;
            ASSERT_FALSE(form.below(a, b, b, a)) << a << " * " << b;
            for (const std::uint64_t c : {a - 1, a + 1, b - 1, b + 1})
                for (const std::uint64_t d : {a, b})
                    ASSERT_EQ(form.below(a, b, c, d), below_by_shifts(a, b, c, d))
                        << a << " * " << b << " vs " << c << " * " << d;
        }
    for (const std::uint64_t a : factors)
        for (const std::uint64_t b : factors)
            for (const std::uint64_t c : factors)
                ASSERT_EQ(form.below(a, b, c, b + 1), below_by_shifts(a, b, c, b + 1)) << a << " " << b << " " << c;
}

// Products that differ only in their high half, or only in the lowest bit
// of the low half, where the carry out of the middle column decides.
void compare_where_one_half_decides(const comparison_form& form)
{
    const std::uint64_t top = 0xffffffffffffffffull;
    const std::uint64_t two_32 = std::uint64_t{1} << 32;
    // (2^64 - 2)(2^64 - 1) against (2^64 - 1)^2, the largest products.
    EXPECT_TRUE(form.below(top - 1, top, top, top));
    EXPECT_FALSE(form.below(top, top, top - 1, top));
    // (2^64 - 1) * 1 against 2^32 * 2^32 = 2^64: only the high half differs.
    EXPECT_TRUE(form.below(top, 1, two_32, two_32));
    EXPECT_FALSE(form.below(two_32, two_32, top, 1));
    // 2^33 (2^31 + 1) = 2^64 + 2^33 against (2^32 + 1)^2 = 2^64 + 2^33 + 1:
    // the lowest bit.
    EXPECT_TRUE(form.below(2 * two_32, two_32 / 2 + 1, two_32 + 1, two_32 + 1));
    EXPECT_FALSE(form.below(two_32 + 1, two_32 + 1, 2 * two_32, two_32 / 2 + 1));
}

// Random factors of the early stop's sizes (targets and sigma * m below
// 2^37, the bound's terms below 2^31), and random factors of every size,
// each also against itself with one factor one more.
void compare_random_products(const comparison_form& form)
{
    std::mt19937_64 random(31);
    for (int i = 0; i < 200000; ++i) {
        const unsigned bits_a = i % 2 == 0 ? 37 : 1 + random() % 64;
        const unsigned bits_b = i % 2 == 0 ? 31 : 1 + random() % 64;
        const std::uint64_t a = random() >> (64 - bits_a);
        const std::uint64_t b = random() >> (64 - bits_b);
        const std::uint64_t c = random() >> (64 - bits_a);
        const std::uint64_t d = random() >> (64 - bits_b);
        ASSERT_EQ(form.below(a, b, c, d), below_by_shifts(a, b, c, d)) << a << " " << b << " " << c << " " << d;
        ASSERT_EQ(form.below(a, b, a + 1, b), below_by_shifts(a, b, a + 1, b)) << a << " " << b;
        ASSERT_EQ(form.below(a + 1, b, a, b), below_by_shifts(a + 1, b, a, b)) << a << " " << b;
    }
}

TEST(wide_product, comparisons_are_exact_in_each_form)
{
    for (const comparison_form& form : forms) {
        SCOPED_TRACE(form.name);
        compare_edge_products(form);
        compare_where_one_half_decides(form);
        compare_random_products(form);
    }
}

}  // namespace
