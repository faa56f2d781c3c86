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

// What a stride's judgement of a block needs of it and of the block after
// it: the bytes of the block it may take, whether the next block's first
// byte is a digit, and whether that byte is one a number may end before
// (one the stride takes).
struct block_seen {
    std::uint64_t taken;
    bool digit_next;
    bool next_taken;
};

constexpr block_seen see_block(const block_masks& here, const block_masks& next)
{
    const bool digit_next = (next.digits & 1) != 0;
    return {taken_in_block(here, (next.line_feeds & 1) != 0, digit_next), digit_next,
            (taken_in_block(next, false, false) & 1) != 0};
}

struct stride_judgement {
    std::uint64_t ends;  // bit i set where a number ends at byte i
    bool takes;          // whether the stride may take the block
};

// Whether a run of five digits or more reaches into a block (not 0 where
// one does), from its digits and the block before's (0 where nothing is
// under way), a block the stride took (so that no such run lies in it):
// five digits in a row in the block (pairs of digits, then fours, then
// fives), or the run under way at the block before's end going on into it.
// That run has at most four digits, P, so the last five bytes' digits of
// the block before, g, hold a byte that is none, the last at 4 - P:
// 2^(4 - P) <= 31 - g < 2^(5 - P). With L digits first in the block, 2^L
// its first byte that is none (0 where every byte is a digit: then it holds
// five in a row), the two make five or more where L >= 5 - P, that is
// 2^L + g >= 32.
constexpr std::uint64_t run_of_five_reaches(std::uint64_t digits, std::uint64_t previous_digits)
{
    const std::uint64_t pairs = digits & digits << 1;
    const std::uint64_t fours = pairs & pairs << 2;
    const std::uint64_t fives = fours & fours << 1;
    const std::uint64_t first_none = (digits + 1) & ~digits;
    return fives | (first_none + (previous_digits >> 59)) >> 5;
}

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
    // Every reason not to take the block in one word, so that the caller
    // has one branch on the bytes, not one for each: which reason holds is
    // unforeseeable (a number ends at the last byte about one block in
    // four), whether the block is taken is not.
    const std::uint64_t unfollowed = ends >> 63 & ~std::uint64_t{next_taken};
    const bool takes = (~take | run_of_five_reaches(digits, previous_digits) | unfollowed) == 0;
    return {ends, takes};
}

// The short stride's judgement of a block in steps, each form's first look
// at it (its digits, and the bytes it does not take for certain: all but
// digits, white space and each carriage return right before a line feed)
// taken first, as nearly every block needs no more: then, where that
// leaves the block open, with the bytes `pluses_before_digits()` gives taken
// too; then, where that does and something is still unsure (a byte of the
// block, or the next block's first, `next_surely` false), the judgement of
// the whole masks, `judge_whole()`, which each form makes from loads of its
// own.
template <typename Pluses, typename Whole>
[[gnu::always_inline]] inline stride_judgement judge_in_steps(std::uint64_t digits, std::uint64_t unsure,
                                                              bool digit_next, bool next_surely,
                                                              std::uint64_t previous_digits,
                                                              const Pluses& pluses_before_digits,
                                                              const Whole& judge_whole)
{
    const stride_judgement judged = judge_stride_block(digits, ~unsure, digit_next, next_surely, previous_digits);
    if (judged.takes) [[likely]]
        return judged;
    const std::uint64_t still_unsure = unsure & ~pluses_before_digits();
    const stride_judgement with_pluses =
        judge_stride_block(digits, ~still_unsure, digit_next, next_surely, previous_digits);
    if (with_pluses.takes || (still_unsure == 0 && next_surely))
        return with_pluses;  // judged on all it needs
    return judge_whole();
}

// How far the text is taken once the block at `p` is: past the block where
// no number goes on from its last byte, else just past the last number that
// ends in it, else (a number runs through the whole block) as far as before.
// A last byte that is no digit counts as an end here, so that one choice,
// with no branch on the bytes, tells all three.
inline const char* taken_after_block(const char* p, std::uint64_t digits, std::uint64_t ends, const char* taken_to)
{
    const std::uint64_t marks = ends | (~digits & std::uint64_t{1} << 63);
    return marks != 0 ? p + (stride_block - static_cast<unsigned>(std::countl_zero(marks))) : taken_to;
}

// The long numbers' stride: blocks of plain numbers of one to ten digits, at
// most `long_block_numbers` of them ending in a block (the 16 bytes that end
// at each number's last digit are read for its value).
inline constexpr unsigned long_block_numbers = 8;
inline constexpr unsigned most_digits = 10;

struct long_stride_judgement {
    std::uint64_t ends;    // bit i set where a number ends at byte i
    std::uint64_t starts;  // bit i set where a run of digits starts at byte i
    bool takes;            // whether the long stride may take the block, its runs' lengths aside
};

// Judges a block for the long numbers' stride from the same masks as
// judge_stride_block: the block may be taken where it may take every byte,
// a number that ends at its last byte is followed by a byte it may take, and
// at most long_block_numbers numbers end in it. Whether each run of digits is
// at most most_digits long, and each value below 2^31, the form checks as it
// makes the values.
constexpr long_stride_judgement judge_long_stride_block(std::uint64_t digits, std::uint64_t take, bool digit_next,
                                                        bool next_taken, std::uint64_t previous_digits)
{
    const std::uint64_t digit_after = digits >> 1 | std::uint64_t{digit_next} << 63;
    const std::uint64_t ends = digits & ~digit_after;
    const std::uint64_t starts = digits & ~(digits << 1 | previous_digits >> 63);
    const bool takes = take == ~std::uint64_t{0} && ((ends >> 63) == 0 || next_taken) &&
                       std::popcount(ends) <= static_cast<int>(long_block_numbers);
    return {ends, starts, takes};
}

// Where the run of digits under way at the end of a block (one that goes on
// into the next) starts, counted from the next block's first byte (-64 to
// -1), given the block's starts and where the run under way at its own
// first byte started (counted from that byte, 0 where none was under way).
// The long stride stops before a block whose run under way at its end has
// more than most_digits digits already.
constexpr int start_of_run_under_way(std::uint64_t starts, int run_start)
{
    return (starts != 0 ? 63 - std::countl_zero(starts) : run_start) - static_cast<int>(stride_block);
}

// The strides by what the blocks hold: the short numbers' stride, then the
// long numbers' from where it stopped, and again, for as long as either
// takes a number. Returns how many they took, with `pos` past them.
template <typename Short, typename Long>
inline std::size_t take_at_strides(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity,
                                   const Short& take_short, const Long& take_long)
{
    std::size_t count = 0;
    for (;;) {
        const std::size_t short_ones = take_short(pos, end, numbers + count, capacity - count);
        count += short_ones;
        const std::size_t long_ones = take_long(pos, end, numbers + count, capacity - count);
        count += long_ones;
        if (short_ones + long_ones == 0)
            return count;
    }
}

// How many numbers the window reader takes at a turn where neither stride
// takes a block (a number of five digits or more among short ones, more
// numbers in a block than the long stride holds), before the strides are
// tried again: about a block of short numbers, so that the turn gets past
// what stopped them and little further (on W2 with one number in 64 of five
// digits, a turn of 16 reads 0.86 of the time that leaving the rest of the
// room to the windows takes at 512 bits, a turn of 32 or 64 1.07 and 1.27).
inline constexpr std::size_t window_turn = 16;

// The whole reader at a fixed stride: the strides, then the window reader
// for what neither takes, window_turn numbers at a time, then the strides
// again, until the window reader stops short of its room (text that is no
// plain number, or the end) or the room is full. Once the room left is
// less than a block of short numbers may hold, the windows take all of it,
// at once.
template <typename Short, typename Long, typename Windows>
inline std::size_t take_at_strides_then_windows(const char*& pos, const char* end, std::int32_t* numbers,
                                                std::size_t capacity, const Short& take_short, const Long& take_long,
                                                const Windows& take_windows)
{
    std::size_t count = 0;
    for (;;) {
        count += take_at_strides(pos, end, numbers + count, capacity - count, take_short, take_long);
        const std::size_t left = capacity - count;
        const std::size_t room = left < stride_block / 2 ? left : window_turn;
        const std::size_t by_window = take_windows(pos, end, numbers + count, room);
        count += by_window;
        if (by_window < room || count == capacity)
            return count;
    }
}
