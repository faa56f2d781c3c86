// Splitting a batch by size in 128-bit vectors, one source for SSE4.1 on
// x86-64 and Advanced SIMD on aarch64 (lanes_128.h): four numbers a vector,
// the small ones and the large ones each moved to the front of a vector by
// one shuffle of bytes whose control a table gives for each mask of lanes,
// and stored whole, so that a batch is split with no branch on any one
// number (only one on whether eight in a row are all small).
#include "split_by_size.h"

#ifdef NUMBERFILTERS_HAVE_128

#include "lanes_128.h"

// The instructions this form is compiled for: SSE4.1 (with SSSE3's pshufb)
// on x86-64, Advanced SIMD on aarch64.
#define THIS_FORM COMPILED_FOR_128(LANES_128_TARGET)

namespace {

using lanes_128::u16x8;
using lanes_128::u32x4;
using lanes_128::u8x16;

// For each mask of four 32-bit lanes, the byte shuffles that move the lanes
// it has to the front, lowest first: whole, for the large numbers, and their
// low two bytes only (the numbers below 2^16 as 16-bit numbers, the bytes in
// little-endian order), for the small ones. Bytes past those are taken from
// byte 0 and never counted. 512 bytes.
struct front_controls {
    std::uint8_t whole[16][16];
    std::uint8_t low_halves[16][16];
};

constexpr front_controls make_front_controls()
{
    front_controls c{};
    for (unsigned mask = 0; mask < 16; ++mask) {
        unsigned at = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            if ((mask >> lane & 1) == 0)
                continue;
            for (unsigned byte = 0; byte < 4; ++byte)
                c.whole[mask][4 * at + byte] = static_cast<std::uint8_t>(4 * lane + byte);
            for (unsigned byte = 0; byte < 2; ++byte)
                c.low_halves[mask][2 * at + byte] = static_cast<std::uint8_t>(4 * lane + byte);
            ++at;
        }
    }
    return c;
}

constexpr front_controls front = make_front_controls();

// How many lanes a mask of four has: four bits of this constant for each.
constexpr unsigned lanes_in(unsigned mask)
{
    return static_cast<unsigned>(0x4332322132212110ull >> (4 * mask)) & 0xf;
}

THIS_FORM inline u8x16 control(const std::uint8_t* bytes)
{
    return lanes_128::load(reinterpret_cast<const char*>(bytes));
}

// Four numbers, `in_use` of their lanes in the batch, to the front of each
// array.
THIS_FORM inline void split_four(u32x4 n, unsigned in_use, u32x4 limits, u32x4 keep, split_sizes& counts,
                                        std::uint16_t* small, std::uint32_t* large)
{
    const auto is_small = n < limits;
    const auto dropped = (n & keep) == 0;
    const unsigned small_lanes = lanes_128::lane_mask((u32x4)is_small) & in_use;
    const unsigned large_lanes = ~lanes_128::lane_mask((u32x4)(is_small | dropped)) & in_use;
    const u8x16 bytes = reinterpret_cast<u8x16>(n);
    const u8x16 small_front = lanes_128::shuffle_bytes(bytes, control(front.low_halves[small_lanes]));
    std::memcpy(small + counts.small, &small_front, 4 * sizeof(std::uint16_t));
    lanes_128::store(large + counts.large,
                     reinterpret_cast<u32x4>(lanes_128::shuffle_bytes(bytes, control(front.whole[large_lanes]))));
    counts.small += lanes_in(small_lanes);
    counts.large += lanes_in(large_lanes);
}

}  // namespace

// Each store writes four numbers, or eight small ones gathered together,
// where the next number gathered goes, which is never past its own place in
// the batch: so at most three past the batch's size, from the last group of
// fewer than four.
THIS_FORM split_sizes split_by_size_128(const std::int32_t* numbers, std::size_t size, std::uint32_t limit,
                                              bool odd_only, std::uint16_t* small, std::uint32_t* large)
{
    static_assert(split_slack >= split_slack_128 && split_slack_128 >= 3, "a store writes four numbers");
    const u32x4 limits = u32x4{} + limit;
    const u32x4 keep = u32x4{} + (odd_only ? 1u : ~0u);
    const auto* from = reinterpret_cast<const std::uint32_t*>(numbers);
    split_sizes counts{0, 0};
    std::size_t i = 0;
    for (; size - i >= 8; i += 8) {
        const u32x4 a = lanes_128::load(from + i);
        const u32x4 b = lanes_128::load(from + i + 4);
        if (lanes_128::lane_mask((u32x4)((a < limits) & (b < limits))) == 0xf) {
            // Eight small numbers in a row, the common case of short
            // numbers: their low halves stored whole, in order.
            const u16x8 low_halves =
                __builtin_shufflevector(reinterpret_cast<u16x8>(a), reinterpret_cast<u16x8>(b), 0, 2, 4, 6, 8, 10, 12, 14);
            lanes_128::store(small + counts.small, low_halves);
            counts.small += 8;
            continue;
        }
        split_four(a, 0xf, limits, keep, counts, small, large);
        split_four(b, 0xf, limits, keep, counts, small, large);
    }
    for (; i < size; i += 4) {
        // The last few: copied into a vector of zeros, so nothing past the
        // end is read, and the lanes past it not gathered.
        const std::size_t here = size - i < 4 ? size - i : 4;
        u32x4 n{};
        std::memcpy(&n, from + i, here * sizeof(std::uint32_t));
        split_four(n, (1u << here) - 1, limits, keep, counts, small, large);
    }
    return counts;
}

#endif
