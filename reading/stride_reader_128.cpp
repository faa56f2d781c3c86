// The block run's reader at a fixed stride in 128-bit vectors, written once
// for SSSE3 on x86-64 and Advanced SIMD on aarch64: the text is taken 64
// bytes at a time at fixed places, so that each block's loads wait on
// nothing before them, for as long as the blocks hold only numbers of one to
// four digits ended by the bytes the block run takes (taken_bytes.h).
// The values are made for every byte at once in 16-bit lanes, as the
// window reader makes them (window_classes_128.h), with the bytes before a
// block taken from the block before, so that a number may start in one block
// and end in the next; the shifts across vectors are one instruction each
// here (palignr, ext), and the hundreds are multiplied as the values widen
// (pmaddubsw, umlal). Each eight bytes' values at the numbers' last digits
// are packed into 32-bit lanes by one byte shuffle, whose indexes come from
// a constant table of the 256 masks of eight bytes (stride_pack_controls.h).
// At the first block holding anything else the window reader goes on from
// just past the last number taken.
#include "plain_numbers.h"
#include "stride_blocks.h"
#include "stride_pack_controls.h"

#ifdef NUMBERFILTERS_HAVE_128

#include <bit>
#include <cstring>

#include "lanes_128.h"

// The instructions this form is compiled for on x86-64, each of which
// reader_path_for (stage_paths.h) requires before the form is taken: SSSE3
// for the byte shuffle, the shifts across vectors and the multiplication of
// byte pairs, and SSE3, which the compiler turns on with it.
// Advanced SIMD has everything on aarch64.
#define THIS_FORM COMPILED_FOR_128(READER_STRIDE_128_TARGET)

namespace {

using lanes_128::u16x8;
using lanes_128::u8x16;
using window_detail::value_part;

constexpr std::size_t block = stride_block;

// A block is read where the 16 bytes after it can be loaded too: their
// first bytes say whether the block's last number and carriage return end
// there.
constexpr std::ptrdiff_t reach = block + 16;

// What the reader knows of one block of 64 bytes, bit i for byte i.
struct block_classes {
    std::uint64_t digits;  // '0' to '9'
    // All ones where the stride may take every byte of the block
    // (taken_bytes.h; the byte after the block's last byte is the first of
    // `bytes[4]`), the one thing its judgement asks of the bytes taken; 0
    // where it may not.
    std::uint64_t taken;
};

// Bit i for byte i of the four parts, as all ones or zero.
THIS_FORM inline std::uint64_t mask_of(const u8x16* parts)
{
    return lanes_128::byte_mask(parts[0], parts[1]) | std::uint64_t{lanes_128::byte_mask(parts[2], parts[3])} << 32;
}

// Whether the stride takes every byte of the block whose parts are
// bytes[0] to bytes[3] (with `digits` theirs), the '+' too.
[[gnu::noinline]] THIS_FORM bool takes_every_byte_with_pluses(const u8x16 (&bytes)[5], const u8x16 (&digits)[4])
{
    using namespace window_detail;
    u8x16 all = ~u8x16{};
    u8x16 line_feeds = lanes_128::bytes_of(bytes[0] == '\n');
    const u8x16 digits_after = digit_bytes(bytes[4]);
#pragma GCC unroll 4
    for (unsigned part = 0; part < 4; ++part) {
        const u8x16 line_feeds_after = lanes_128::bytes_of(bytes[part + 1] == '\n');
        all &= taken_byte_vector(bytes[part], digits[part], bytes_after<1, across::in_one>(line_feeds, line_feeds_after),
                                 bytes_after<1, across::in_one>(digits[part], part < 3 ? digits[part + 1] : digits_after));
        line_feeds = line_feeds_after;
    }
    return lanes_128::byte_mask(all, all) == ~std::uint32_t{0};
}

// The classes of the block whose 16-byte parts are bytes[0] to bytes[3],
// with bytes[4] the 16 bytes after it.
THIS_FORM inline block_classes classify(const u8x16 (&bytes)[5])
{
    using namespace window_detail;
    u8x16 digits[4];
    u8x16 all = ~u8x16{};
    u8x16 line_feeds = lanes_128::bytes_of(bytes[0] == '\n');
#pragma GCC unroll 4
    for (unsigned part = 0; part < 4; ++part) {
        const u8x16 line_feeds_after = lanes_128::bytes_of(bytes[part + 1] == '\n');
        digits[part] = digit_bytes(bytes[part]);
        all &= taken_but_plus(bytes[part], digits[part], bytes_after<1, across::in_one>(line_feeds, line_feeds_after));
        line_feeds = line_feeds_after;
    }
    // Every byte taken without the '+': a '+' changes nothing. Else the
    // judgement is made again with it.
    if (lanes_128::byte_mask(all, all) == ~std::uint32_t{0})
        return {mask_of(digits), ~std::uint64_t{0}};
    return {mask_of(digits), takes_every_byte_with_pluses(bytes, digits) ? ~std::uint64_t{0} : 0};
}

// Stores the values of `values` (the 16-bit values of eight bytes) at the
// set bits of `mask`, in order, as 32-bit numbers at `to`: four numbers,
// whatever the count, the ones past it zero.
THIS_FORM inline void pack(u16x8 values, std::uint64_t mask, std::int32_t* to)
{
    u8x16 index;
    std::memcpy(&index, stride_pack_controls[mask].index, sizeof index);
    const u8x16 packed = lanes_128::shuffle_bytes(reinterpret_cast<u8x16>(values), index);
    std::memcpy(to, &packed, sizeof packed);
}

// Takes the numbers of the block whose parts are bytes[0] to bytes[3]:
// writes the values at the set bits of `ends` (the last digits of its
// numbers), in order, to numbers[0, popcount(ends)), and returns how many.
// `earlier` is the block before's last part, and becomes this block's. Each
// eight bytes' values go out as one store of four numbers where those
// before them end, so the stores reach up to numbers[32) whatever the
// count: the last eight bytes' begin at most at 28, as each eight bytes
// before hold at most four numbers.
THIS_FORM inline std::size_t take_block(const u8x16 (&bytes)[5], std::uint64_t ends, value_part& earlier,
                                         std::int32_t* numbers)
{
    using namespace window_detail;
    // The numbers that end in each eight bytes, a byte each (at most four),
    // then in byte g those that end in eight bytes 0 to g (at most 32, so no
    // byte carries into the next).
    std::uint64_t counts = ends - (ends >> 1 & 0x5555555555555555u);
    counts = (counts & 0x3333333333333333u) + (counts >> 2 & 0x3333333333333333u);
    counts = (counts + (counts >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    const std::uint64_t through = counts * 0x0101010101010101u;
    const std::uint64_t before = through << 8;
#pragma GCC unroll 4
    for (unsigned part = 0; part < 4; ++part) {
        const value_part here = value_part_of<across::in_one>(bytes[part], earlier);
        // The values t + 100 * u, widened as the hundreds are multiplied.
        const u8x16 u = part_hundreds<across::in_one>(here, earlier);
        const u16x8 low = lanes_128::plus_hundred_times<0>(here.t, u);
        const u16x8 high = lanes_128::plus_hundred_times<1>(here.t, u);
        const unsigned at = 16 * part;
        pack(low, ends >> at & 0xff, numbers + (before >> at & 0xff));
        pack(high, ends >> (at + 8) & 0xff, numbers + (before >> (at + 8) & 0xff));
        earlier = here;
    }
    return static_cast<std::size_t>(through >> 56);
}

}  // namespace

THIS_FORM std::size_t take_at_stride_128(const char*& pos, const char* end, std::int32_t* numbers,
                                                     std::size_t capacity)
{
    const char* p = pos;
    const char* taken_to = pos;  // just past the last number taken, or a blank with nothing under way
    std::size_t count = 0;
    // Nothing is under way at pos: before it, no digit and no value.
    value_part earlier{};
    std::uint64_t previous_digits = 0;
    // A block is read where there is room for every number it can hold.
    while (end - p >= reach && capacity - count >= block / 2) {
        u8x16 bytes[5];
#pragma GCC unroll 5
        for (unsigned part = 0; part < 5; ++part)
            bytes[part] = lanes_128::load(p + 16 * part);
        const block_classes here = classify(bytes);
        // The first byte after the block: a digit there goes on with a
        // number that reaches the block's last byte; a byte the run takes
        // ends one.
        const auto first_after = static_cast<unsigned char>(p[block]);
        const bool digit_next = static_cast<unsigned char>(first_after - '0') < 10;
        const auto second_after = static_cast<unsigned char>(p[block + 1]);
        const bool next_taken =
            taken_bytes<bool>(digit_next, is_white_space(first_after), first_after == '\r', second_after == '\n',
                              first_after == '+', static_cast<unsigned char>(second_after - '0') < 10);
        const stride_judgement judged =
            judge_stride_block(here.digits, here.taken, digit_next, next_taken, previous_digits);
        if (!judged.takes)
            break;
        count += take_block(bytes, judged.ends, earlier, numbers + count);
        taken_to = taken_after_block(p, here.digits, judged.ends, taken_to);
        previous_digits = here.digits;
        p += block;
    }
    pos = taken_to;
    return count;
}

std::size_t take_stride_then_window_128(const char*& pos, const char* end, std::int32_t* numbers,
                                           std::size_t capacity)
{
    const std::size_t count = take_at_stride_128(pos, end, numbers, capacity);
    return count + take_by_window_128(pos, end, numbers + count, capacity - count);
}

#endif
