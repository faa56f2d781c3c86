// The fixed-stride readers' judgement of one block of 64 bytes, the same at
// every width: from the masks of the block's digits and of the bytes a
// stride may take, which numbers end in the block, whether the stride may
// take it, and how far the text is taken after it. Each form makes the
// masks and the numbers' values its own way (stride_reader_avx512.cpp,
// stride_reader_avx2.cpp, stride_reader_128.cpp).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "taken_bytes.h"

// What a fixed stride takes at a time.
inline constexpr std::size_t stride_block = 64;

// The classes of a block's bytes that tell which it may take, bit i for
// byte i: what the forms with bit masks of 64 bytes make (AVX2, AVX-512).
struct block_masks {
    std::uint64_t digits;  // '0' to '9'
    std::uint64_t white_space;
    std::uint64_t carriage_returns;
    std::uint64_t line_feeds;
    std::uint64_t pluses;
};

// The bytes of the block a stride may take (taken_bytes.h), with whether the
// first byte after it is a line feed and whether it is a digit (false where
// that is not known: a carriage return or '+' in the last byte is then not
// taken).
constexpr std::uint64_t taken_in_block(const block_masks& block, bool line_feed_after, bool digit_after)
{
    return taken_bytes(block.digits, block.white_space, block.carriage_returns,
                       block.line_feeds >> 1 | std::uint64_t{line_feed_after} << 63, block.pluses,
                       block.digits >> 1 | std::uint64_t{digit_after} << 63);
}

struct stride_judgement {
    std::uint64_t ends;          // bit i set where a number ends at byte i
    std::uint64_t digit_before;  // bit i set where the byte before byte i is a digit
    bool takes;                  // whether the stride may take the block
};

// Judges a block from its `digits` and the bytes it may `take`
// (taken_in_block), whether the first byte after it is a digit
// (`digit_next`) and one a number may end before (`next_taken`: one the
// stride may take), and the block before's digits (0 where nothing is under
// way). The stride takes a block where it may take every byte, no run of
// five digits or more reaches into it (counted from the block before), and
// a number that ends at its last byte is followed by a byte it may take.
constexpr stride_judgement judge_stride_block(std::uint64_t digits, std::uint64_t take, bool digit_next,
                                              bool next_taken, std::uint64_t previous_digits)
{
    const std::uint64_t digit_after = digits >> 1 | std::uint64_t{digit_next} << 63;
    const std::uint64_t ends = digits & ~digit_after;
    const std::uint64_t d1 = digits << 1 | previous_digits >> 63;
    const std::uint64_t d2 = digits << 2 | previous_digits >> 62;
    const std::uint64_t d3 = digits << 3 | previous_digits >> 61;
    const std::uint64_t d4 = digits << 4 | previous_digits >> 60;
    const std::uint64_t long_runs = digits & d1 & d2 & d3 & d4;
    const bool takes = take == ~std::uint64_t{0} && long_runs == 0 && ((ends >> 63) == 0 || next_taken);
    return {ends, d1, takes};
}

// How far the text is taken once the block at `p` is: past the block where
// no number goes on from its last byte, else just past the last number that
// ends in it, else (a number runs through the whole block) as far as before.
inline const char* taken_after_block(const char* p, std::uint64_t digits, std::uint64_t ends, const char* taken_to)
{
    if ((digits >> 63) == 0)
        return p + stride_block;
    if (ends != 0)
        return p + (stride_block - static_cast<std::size_t>(std::countl_zero(ends)));
    return taken_to;
}
