// The block run's reader against the number reader: on any text, the plain
// numbers it takes are the reads the number reader makes there, in order,
// and the number reader goes on from where it stopped as if it had read
// everything itself. It takes every plain number it can, up to its room,
// and reads nothing past the end of its text (with the text at the edge of
// an unreadable page, too). The readers at a fixed stride by themselves take
// every block of short numbers they may read. Both ways of classifying a
// window against each other, and the window's values against the digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "forms.h"
#include "plain_numbers.h"
#include "scan_number.h"

namespace {

using take_function = std::size_t (*)(const char*&, const char*, std::int32_t*, std::size_t);

using take_form = tested_form<take_function>;

// The 128-bit window reader needs only SSE2 (every x86-64 processor) or
// Advanced SIMD.
const take_form take_forms[] = {
    {"take_plain_numbers", take_plain_numbers, no_target},
    {"take_by_window_portable", take_by_window_portable, no_target},
    {"take_by_window_128", FORM_128(take_by_window_128), no_target},
    {"take_stride_then_window_128", FORM_128(take_stride_then_window_128), READER_STRIDE_128_TARGET},
    {"take_by_window_avx2", FORM_AVX2(take_by_window_avx2), READER_AVX2_TARGET},
    {"take_stride_then_window_avx2", FORM_AVX2(take_stride_then_window_avx2), READER_AVX2_TARGET},
    {"take_stride_then_window_avx512", FORM_AVX512(take_stride_then_window_avx512), READER_AVX512_TARGET},
};

// The number reader over the whole of `text` (carriage returns dropped, as
// text input does for it): the value of every read that yields one, "?" for
// a sign without a digit, then "end" or "stuck".
std::vector<std::string> reads_of(std::string_view text)
{
    std::string plain;
    for (const char c : text)
        if (c != '\r')
            plain += c;
    std::vector<std::string> reads;
    scan_state scan;
    std::int32_t value = 0;
    const char* pos = plain.data();
    const char* const end = plain.data() + plain.size();
    for (;;) {
        read_result result = scan_number(scan, pos, end, value);
        if (result == read_result::need_input)
            result = scan_at_end(scan, value);
        switch (result) {
        case read_result::number:
            reads.push_back(std::to_string(value));
            break;
        case read_result::no_number:
            reads.push_back("?");
            break;
        case read_result::end:
            reads.push_back("end");
            return reads;
        case read_result::stuck:
            reads.push_back("stuck");
            return reads;
        case read_result::need_input:
            break;
        }
    }
}

// Whether the block run may take text[i] as a blank: white space, a carriage
// return right before a line feed, a '+' right before a digit.
bool is_blank_at(std::string_view text, std::size_t i)
{
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || (c == '\r' && next == '\n') ||
           (c == '+' && next >= '0' && next <= '9');
}

// How many plain numbers stand at the start of `text`, the plain way: blanks
// (a carriage return only right before a line feed), then one to ten digits
// with a value below 2^31 and a blank after them, over and over.
std::size_t plain_numbers_at_start(std::string_view text)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && is_blank_at(text, i))
            ++i;
        std::size_t digits = 0;
        std::uint64_t value = 0;
        while (i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '9' && digits <= 10)
            value = value * 10 + static_cast<unsigned>(text[i + digits++] - '0');
        if (digits == 0 || digits > 10 || value > 0x7fffffffu || i + digits == text.size() || !is_blank_at(text, i + digits))
            return count;
        ++count;
        i += digits;
    }
}

// Checks one call of `take` on the text at [first, first + size) with room
// for `capacity` numbers: it stays in its room and its text, and the numbers
// it took, then the number reader's reads from where it left `pos`, are the
// number reader's reads of the whole text. Gives how many it took.
void expect_reads_go_on(const char* name, take_function take, const char* first, std::size_t size,
                        std::size_t capacity, std::size_t& taken)
{
    const std::string_view text(first, size);
    const char* pos = first;
    // Past the room, as many numbers as a block of the fixed stride can hold.
    std::vector<std::int32_t> numbers(capacity + 32, -7);
    taken = take(pos, first + size, numbers.data(), capacity);
    const auto where = [&] {
        return testing::Message() << name << ", room " << capacity << ": " << testing::PrintToString(std::string(text));
    };
    ASSERT_LE(taken, capacity) << where();
    for (std::size_t i = capacity; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], -7) << where() << ": wrote past its room, at " << i;
    ASSERT_TRUE(pos >= first && pos <= first + size) << where();

    std::vector<std::string> joined;
    for (std::size_t i = 0; i < taken; ++i)
        joined.push_back(std::to_string(numbers[i]));
    for (const std::string& read : reads_of(text.substr(static_cast<std::size_t>(pos - first))))
        joined.push_back(read);
    ASSERT_EQ(joined, reads_of(text)) << where();
}

// The same for a form of the whole reader, which takes every plain number at
// the start of the text that its room holds.
void expect_like_the_reader_at(const take_form& form, const char* first, std::size_t size, std::size_t capacity)
{
    std::size_t taken = 0;
    ASSERT_NO_FATAL_FAILURE(expect_reads_go_on(form.name, form.function, first, size, capacity, taken));
    ASSERT_EQ(taken, std::min(plain_numbers_at_start(std::string_view(first, size)), capacity))
        << form.name << ", room " << capacity << ": " << testing::PrintToString(std::string(first, size));
}

// Checks one call on `text`. The text is copied to memory of exactly its
// size, so the sanitizers see a read past it.
void expect_like_the_reader(const take_form& form, std::string_view text, std::size_t capacity)
{
    const std::vector<char> copy(text.begin(), text.end());
    expect_like_the_reader_at(form, copy.data(), copy.size(), capacity);
}

// Random text made mostly of plain numbers, with every shape the run must
// leave alone mixed in.
std::string random_text(std::mt19937& random)
{
    static constexpr const char* blanks[] = {" ", "\n", "\r\n", "  ", "\n\n", "\t", "\r", "\r\r\n", "\v", "\f", " \r\n"};
    static constexpr const char* numbers[] = {"2147483647", "2147483648", "4294967295", "4294967299", "0000000007",
                                              "00000000007", "999999999", "1000000000", "0", "-5", "+5", "x", "-"};
    std::uniform_int_distribution<int> pick(0, 99);
    std::string text;
    const int count = pick(random) % 40;
    for (int i = 0; i < count; ++i) {
        const int shape = pick(random);
        text += blanks[shape < 75 ? shape % 3 : pick(random) % 11];
        if (shape >= 95) {
            text += numbers[pick(random) % 13];
            continue;
        }
        const int digits = shape < 85 ? 1 + pick(random) % 4 : 1 + pick(random) % 12;
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + pick(random) % 10);
    }
    if (pick(random) < 50)
        text += "\n";
    return text;
}

class plain_numbers : public form_test<take_form> {};

TEST_P(plain_numbers, are_the_reads_of_the_number_reader_on_random_text)
{
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = random_text(random);
        for (const std::size_t capacity : {std::size_t{1}, std::size_t{2}, std::size_t{3} + round % 17, std::size_t{4096}})
            ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), text, capacity));
    }
}

TEST_P(plain_numbers, are_taken_across_every_window_edge)
{
    // A number or a blank at every offset of the windows, and texts that end
    // at every offset: the number cut by the end is the reader's.
    for (const std::string_view number : {"7", "42", "123", "4567", "89012", "2147483647", "2147483648", "12345678901"}) {
        for (const std::string_view blank : {" ", "\n", "\r\n"}) {
            for (std::size_t lead = 0; lead < 70; ++lead) {
                std::string text = std::string(lead % 2 ? lead : 0, ' ');
                while (text.size() < lead)
                    text += "1 ";
                text.resize(lead);
                text += std::string(number) + std::string(blank) + "5\n";
                for (std::size_t size = 0; size <= text.size(); ++size)
                    ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), std::string_view(text).substr(0, size), 4096));
            }
        }
    }
}

// What may stand between two numbers the block run takes: the blanks of
// common text, every other white space, and a '+' before the next number's
// digits, alone or after a blank.
constexpr const char* common_blanks[] = {" ", "\n", "\r\n"};
constexpr const char* every_separator[] = {" ", "\n", "\r\n", "\t", "\v", "\f", "+", " +", "\t+", "\n+", "\r\n+", " \t"};

// Numbers of one to four digits with space, line feed and CR LF ends (or
// separators from `separators`), the text the fixed-stride reader takes, to
// at least `size` bytes.
template <std::size_t count = 3>
std::string short_numbers(std::mt19937& random, std::size_t size, const char* const (&separators)[count] = common_blanks)
{
    std::string text;
    while (text.size() < size) {
        text += separators[random() % count];
        for (unsigned digits = 1 + random() % 4; digits > 0; --digits)
            text += static_cast<char>('0' + random() % 10);
    }
    return text + "\n";
}

// Short numbers with any separator the block run takes, mixed.
std::string short_numbers_every_separator(std::mt19937& random, std::size_t size)
{
    return short_numbers(random, size, every_separator);
}

// Short numbers with one separator, `separator`, throughout.
std::string short_numbers_separated_by(std::mt19937& random, std::size_t size, const char* separator)
{
    const char* const separators[] = {separator};
    return short_numbers(random, size, separators);
}

// Numbers of one digit with one blank after each, some of two: blocks with
// as many numbers as they can hold, 32, or nearly, to at least `size` bytes.
std::string dense_numbers(std::mt19937& random, std::size_t size)
{
    std::string text;
    while (text.size() < size) {
        text += static_cast<char>('0' + random() % 10);
        if (random() % 16 == 0)
            text += static_cast<char>('0' + random() % 10);
        text += random() % 2 ? " " : "\n";
    }
    return text;
}

// Dense numbers with every separator, a '+' before many of them: blocks as
// full of numbers as they come with the other separators.
std::string dense_numbers_every_separator(std::mt19937& random, std::size_t size)
{
    static constexpr const char* separators[] = {" ", "\n", "\t", "\v", "\f", "+", "\t+", "\r\n"};
    std::string text;
    while (text.size() < size) {
        text += static_cast<char>('0' + random() % 10);
        if (random() % 16 == 0)
            text += static_cast<char>('0' + random() % 10);
        text += separators[random() % 8];
    }
    return text;
}

TEST_P(plain_numbers, are_taken_in_blocks_as_full_as_they_come_with_every_room)
{
    // Blocks of up to 32 numbers, cut at every length, with every room up to
    // two blocks' numbers and more: each block's numbers fit the room, or the
    // window reader takes what is left of it.
    std::mt19937 random(69);
    for (int round = 0; round < 3; ++round) {
        const std::string text = dense_numbers(random, 200);
        for (std::size_t size = 0; size <= text.size(); size += 1 + round)
            for (std::size_t capacity = 1; capacity <= 72; ++capacity)
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), std::string_view(text).substr(0, size), capacity));
    }
}

TEST_P(plain_numbers, are_taken_in_blocks_of_short_numbers_of_every_length)
{
    // Whole blocks of short numbers, cut at every length, with rooms around
    // the 32 numbers a block can hold: numbers cross the blocks' edges at
    // every offset.
    std::mt19937 random(64);
    for (int round = 0; round < 12; ++round) {
        const std::string text = short_numbers(random, 420);
        for (std::size_t size = 0; size <= text.size(); ++size)
            for (const std::size_t capacity : {std::size_t{31}, std::size_t{32}, std::size_t{33}, std::size_t{70}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), std::string_view(text).substr(0, size), capacity));
    }
}

TEST_P(plain_numbers, are_taken_in_blocks_with_every_separator_of_every_length)
{
    // Each separator alone throughout, and all of them mixed, with blocks
    // as full of numbers as they come: cut at every length, with rooms
    // around a block's numbers.
    std::mt19937 random(71);
    std::vector<std::string> texts;
    for (const char* separator : every_separator)
        texts.push_back(short_numbers_separated_by(random, 300, separator));
    for (int round = 0; round < 4; ++round) {
        texts.push_back(short_numbers_every_separator(random, 420));
        texts.push_back(dense_numbers_every_separator(random, 300));
    }
    for (const std::string& text : texts)
        for (std::size_t size = 0; size <= text.size(); ++size)
            for (const std::size_t capacity : {std::size_t{5}, std::size_t{32}, std::size_t{33}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), std::string_view(text).substr(0, size), capacity));
}

TEST_P(plain_numbers, are_taken_around_a_sign_at_every_offset_of_several_blocks)
{
    // A sign the block run takes ('+' before digits), and those it leaves to
    // the number reader ('-' before digits, which may wrap to 0 or above,
    // signs with no digit after them, a carriage return between a sign and
    // its digits), put before a number or in place of a separator at every
    // offset of the first five blocks, in text of every separator.
    std::mt19937 random(72);
    for (const std::string_view sign : {"+", "+7", "-", "-0", "-7", "-2147483649", "+\r7", "++", "+ ", "+-",
                                        "-+", "+\x1a"}) {
        for (std::size_t at = 0; at < 330; ++at) {
            std::string text = at % 2 ? short_numbers_every_separator(random, 400) : short_numbers(random, 400);
            text.insert(at, sign);
            for (const std::size_t capacity : {std::size_t{32}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), text, capacity));
        }
    }
}

TEST_P(plain_numbers, are_taken_around_whatever_stops_a_block_of_short_numbers)
{
    // Something the fixed stride must leave to the window reader or the
    // number reader, at every offset of the first five blocks: a fifth
    // digit, a long number, one past 2^31 - 1, a sign, other blank, a lone
    // carriage return, a carriage return before a digit, another byte.
    std::mt19937 random(65);
    for (const std::string_view odd : {"5", "12345", "2147483647", "2147483648", "-3", "+", "\t", "\r", "\r7", "x",
                                       "12345678901", "\v", "\f", "\x1a", "\r\r\n"}) {
        for (std::size_t at = 0; at < 320; ++at) {
            std::string text = short_numbers(random, 400);
            text.insert(at, odd);
            for (const std::size_t capacity : {std::size_t{32}, std::size_t{45}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), text, capacity));
        }
    }
}

TEST_P(plain_numbers, take_every_byte_value_like_the_reader)
{
    // Each byte value after digits, before digits and alone between blanks,
    // at the start of a window and in the middle of one.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string c(1, static_cast<char>(byte));
        for (const std::string& text : {"12" + c + "34\n5\n", "1 " + c + "2 3\n", "1\n" + c + "\n2\n",
                                        std::string(20, ' ') + "12" + c + "\n7" + std::string(30, ' ') + "8\n",
                                        "1\r" + c + "2\n", c + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n"})
            ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), text, 4096));
    }
}

// Numbers of one to ten digits, most of them long and many near 2^31, with
// space, line feed and CR LF ends, to at least `size` bytes: plain numbers
// that a stride of short numbers hands over to the windows.
std::string long_numbers(std::mt19937& random, std::size_t size)
{
    static constexpr const char* blanks[] = {" ", "\n", "\r\n"};
    std::string text;
    while (text.size() < size) {
        text += blanks[random() % 3];
        const unsigned shape = random() % 8;
        if (shape == 0)
            text += std::to_string(2147483647 - random() % 100);
        else if (shape == 1)
            text += std::to_string(random() % 100000);
        else
            text += std::to_string(random() % 2147483648u);
    }
    return text + "\n";
}

// Long numbers with numbers of one to three digits among them, to at least
// `size` bytes: blocks with more numbers than the long numbers' stride
// takes, and blocks it takes with short numbers in them.
std::string long_and_short_numbers(std::mt19937& random, std::size_t size)
{
    static constexpr const char* blanks[] = {" ", "\n", "\r\n"};
    std::string text;
    while (text.size() < size) {
        text += blanks[random() % 3];
        const unsigned shape = random() % 4;
        text += std::to_string(shape == 0 ? random() % 1000 : shape == 1 ? random() % 10 : random() % 2147483648u);
    }
    return text + "\n";
}

TEST_P(plain_numbers, are_taken_in_blocks_of_long_and_short_numbers_of_every_length)
{
    std::mt19937 random(71);
    for (int round = 0; round < 12; ++round) {
        const std::string text = long_and_short_numbers(random, 300);
        for (std::size_t size = 0; size <= text.size(); ++size)
            for (const std::size_t capacity : {std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{17}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), std::string_view(text).substr(0, size), capacity));
    }
}

TEST_P(plain_numbers, are_taken_in_blocks_of_long_numbers_of_every_length)
{
    std::mt19937 random(69);
    for (int round = 0; round < 12; ++round) {
        const std::string text = long_numbers(random, 300);
        for (std::size_t size = 0; size <= text.size(); ++size)
            for (const std::size_t capacity : {std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{33}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), std::string_view(text).substr(0, size), capacity));
    }
}

TEST_P(plain_numbers, are_taken_around_whatever_stops_a_block_of_long_numbers)
{
    // Something that stops a run of long numbers, at every offset of the
    // first three 64-byte blocks: an eleventh digit, a value past 2^31 - 1,
    // short numbers among them, a sign, other blanks, a lone carriage
    // return or one before a digit, another byte.
    std::mt19937 random(70);
    for (const std::string_view odd : {"5", "12345678901", "00000000007", "2147483648", "4294967299", "1 2 3 4 5",
                                       "-3", "+", "\t", "\r", "\r7", "x", "\v", "\x1a", "\r\r\n",
                                       // Runs of 11 to 20 digits whose last 16 make a small value, the
                                       // values just past 2^31 - 1, and short numbers between long ones.
                                       "100000000000000000000", "70000000000000000000", "9000000000000012",
                                       "40000000000000001", "000000000000000", "2147483648 2147483647",
                                       "9999999999", "3000000000", "1 22 333 4 55 666 7 88 999 0",
                                       "1\r\n2\r\n3\r\n"}) {
        for (std::size_t at = 0; at < 200; ++at) {
            std::string text = long_numbers(random, 300);
            text.insert(at, odd);
            for (const std::size_t capacity : {std::size_t{4}, std::size_t{9}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), text, capacity));
        }
    }
}

TEST_P(plain_numbers, are_taken_around_runs_of_digits_longer_than_blocks)
{
    // Runs of digits through one, two and more whole blocks, up to and past
    // 256 digits (a count of digits kept in a byte wraps there), among long
    // numbers, at every offset of a block: none of them is a plain number.
    std::mt19937 random(74);
    for (const std::size_t length : {std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{129}, std::size_t{257},
                                     std::size_t{258}, std::size_t{265}, std::size_t{266}, std::size_t{267}, std::size_t{513}}) {
        for (std::size_t at = 0; at < 70; ++at) {
            std::string text = long_numbers(random, 200);
            text.insert(at, " " + std::string(length - 1, '0') + "7");
            text += long_numbers(random, 200);
            for (const std::size_t capacity : {std::size_t{9}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), text, capacity));
        }
    }
}

TEST_P(plain_numbers, are_taken_around_every_byte_at_every_offset_of_two_blocks)
{
    // Each byte value put in place of a byte of short numbers, and put
    // between two of them, at every offset across the first two blocks and
    // the edge of the third: the blocks it stops and those after it.
    std::mt19937 random(66);
    const std::string text = short_numbers(random, 300);
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < 132; ++at) {
            std::string replaced = text;
            replaced[at] = static_cast<char>(byte);
            ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), replaced, 4096));
            std::string inserted = text;
            inserted.insert(at, 1, static_cast<char>(byte));
            ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), inserted, 4096));
        }
    }
}

TEST_P(plain_numbers, are_taken_around_every_byte_value_in_blocks_of_short_numbers)
{
    // Each byte value at every offset of the first four blocks of short
    // numbers: a digit may make a fifth, a blank or a line feed stops
    // nothing, every other byte stops the fixed stride where it stands.
    std::mt19937 random(66);
    for (std::size_t at = 0; at < 256; ++at) {
        const std::string text = short_numbers(random, 330);
        for (int byte = 0; byte < 256; ++byte) {
            std::string odd = text;
            odd.insert(at, 1, static_cast<char>(byte));
            ASSERT_NO_FATAL_FAILURE(expect_like_the_reader(GetParam(), odd, 4096));
        }
    }
}

// Takes the whole of `text` the way the block run does, a call at a time
// with room for `capacity` numbers, and checks each call and, at the end,
// every read against the number reader's.
void expect_every_call_like_the_reader(const take_form& form, std::string_view text, std::size_t capacity)
{
    const std::vector<char> copy(text.begin(), text.end());
    const char* const first = copy.data();
    const char* const end = first + copy.size();
    const char* pos = first;
    std::vector<std::int32_t> numbers(capacity + 1);
    std::vector<std::string> joined;
    for (;;) {
        numbers[capacity] = -7;
        const std::size_t plain = plain_numbers_at_start(std::string_view(pos, static_cast<std::size_t>(end - pos)));
        const std::size_t taken = form.function(pos, end, numbers.data(), capacity);
        ASSERT_EQ(numbers[capacity], -7) << form.name << ", room " << capacity << ": wrote past its room";
        ASSERT_EQ(taken, std::min(plain, capacity)) << form.name << ", room " << capacity << " at " << pos - first;
        ASSERT_TRUE(pos >= first && pos <= end);
        if (taken == 0)
            break;
        for (std::size_t i = 0; i < taken; ++i)
            joined.push_back(std::to_string(numbers[i]));
    }
    for (const std::string& read : reads_of(std::string_view(pos, static_cast<std::size_t>(end - pos))))
        joined.push_back(read);
    ASSERT_EQ(joined, reads_of(text)) << form.name << ", room " << capacity;
}

TEST_P(plain_numbers, take_dense_ranges_call_after_call)
{
    // Every number of a range, in order, each blank after it, from every
    // offset of a block (blanks before), at rooms below, at and above a
    // block's numbers: every run of one to four digits meets every edge.
    for (const auto& [first, last] : {std::pair{0, 10000}, std::pair{99990, 100010}, std::pair{2147483000, 2147483647}}) {
        for (const std::string_view blank : {" ", "\n", "\r\n", "\t", "\f", "+", "\v+"}) {
            std::string numbers;
            for (long long n = first; n <= last; ++n)
                numbers += std::to_string(n) + std::string(blank);
            // The rarer separators from fewer offsets.
            const std::size_t step = blank == " " || blank == "\n" || blank == "\r\n" ? 7 : 31;
            for (std::size_t lead = 0; lead < 64; lead += step) {
                const std::string text = std::string(lead, ' ') + numbers;
                for (const std::size_t capacity : {std::size_t{33}, std::size_t{100}, std::size_t{4096}})
                    ASSERT_NO_FATAL_FAILURE(expect_every_call_like_the_reader(GetParam(), text, capacity));
            }
        }
    }
}

// Short numbers with, now and then, whatever stops a fixed stride, call
// after call over long texts.
std::string mostly_short_numbers(std::mt19937& random, std::size_t size)
{
    static constexpr const char* odd[] = {"12345", "12345678901", "2147483647", "2147483648", "-3", "+4", "\t", "\r",
                                          "\r7", "x", "\v", "\f", "99999", "1000000", "\r\r\n", "  ", "\n\n"};
    static constexpr const char* blanks[] = {" ", "\n", "\r\n"};
    std::string text;
    while (text.size() < size) {
        text += blanks[random() % 3];
        if (random() % 60 == 0) {
            text += odd[random() % 17];
            continue;
        }
        for (unsigned digits = 1 + random() % 4; digits > 0; --digits)
            text += static_cast<char>('0' + random() % 10);
    }
    return text;
}

TEST_P(plain_numbers, take_long_random_texts_call_after_call)
{
    std::mt19937 random(67);
    for (int round = 0; round < 400; ++round) {
        std::string text = mostly_short_numbers(random, 200 + random() % 2000);
        if (round % 3 == 2)
            text += short_numbers_every_separator(random, 200 + random() % 2000) + mostly_short_numbers(random, 300);
        // Stretches of long numbers among the short ones, and the other way.
        if (round % 2)
            text = round % 4 == 1 ? long_numbers(random, 300) + text + long_numbers(random, 300)
                                  : text + long_numbers(random, 500) + text;
        for (const std::size_t capacity : {std::size_t{32}, std::size_t{32} + random() % 64, std::size_t{4096}})
            ASSERT_NO_FATAL_FAILURE(expect_every_call_like_the_reader(GetParam(), text, capacity));
    }
}

#if defined(__unix__)
// Memory of three pages whose first and last cannot be read: a read before
// or past the text placed against either faults.
struct guarded_pages {
    char* base;
    std::size_t page;
};

guarded_pages map_guarded_pages()
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* const base = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return {nullptr, page};
    auto* const bytes = static_cast<char*>(base);
    mprotect(bytes, page, PROT_NONE);
    mprotect(bytes + 2 * page, page, PROT_NONE);
    return {bytes, page};
}
#endif

TEST_P(plain_numbers, read_nothing_before_or_past_their_text_against_a_guard_page)
{
#if defined(__unix__)
    const guarded_pages pages = map_guarded_pages();
    ASSERT_NE(pages.base, nullptr);
    char* const usable = pages.base + pages.page;
    std::mt19937 random(68);
    for (int round = 0; round < 8; ++round) {
        const std::string text = round % 4 == 0   ? mostly_short_numbers(random, 700)
                                 : round % 4 == 1 ? short_numbers(random, 700)
                                 : round % 4 == 2 ? long_numbers(random, 700)
                                                  : long_and_short_numbers(random, 700);
        for (std::size_t size = 0; size <= text.size(); ++size) {
            for (const bool at_the_end : {false, true}) {
                // The text right after the guard page before it, or right
                // before the one after it.
                char* const first = at_the_end ? usable + pages.page - size : usable;
                std::memcpy(first, text.data(), size);
                for (const std::size_t capacity : {std::size_t{32}, std::size_t{4096}}) {
                    const char* pos = first;
                    std::int32_t numbers[4096];
                    const std::size_t taken = GetParam().function(pos, first + size, numbers, capacity);
                    ASSERT_EQ(taken, std::min(plain_numbers_at_start(std::string_view(text).substr(0, size)), capacity))
                        << GetParam().name << ", size " << size;
                }
            }
        }
    }
    munmap(pages.base, 3 * pages.page);
#else
    GTEST_SKIP() << "guard pages are made with mmap";
#endif
}

TEST_P(plain_numbers, read_nothing_past_the_end_of_their_text)
{
    // Texts of short numbers, and of long ones after them, cut at every
    // length from either end, ended right before a page that cannot be read.
#if defined(__unix__)
    const guarded_pages pages = map_guarded_pages();
    ASSERT_NE(pages.base, nullptr);
    char* const guard = pages.base + 2 * pages.page;
    std::mt19937 random(67);
    const std::string texts[] = {short_numbers(random, 520), short_numbers(random, 500) + "123456 7890123 5\n",
                                 long_numbers(random, 520), long_and_short_numbers(random, 520)};
    for (const std::string& text : texts) {
        for (std::size_t size = 0; size <= text.size(); ++size) {
            for (const std::string_view cut :
                 {std::string_view(text).substr(0, size), std::string_view(text).substr(text.size() - size)}) {
                char* const first = guard - cut.size();
                std::copy(cut.begin(), cut.end(), first);
                ASSERT_NO_FATAL_FAILURE(expect_like_the_reader_at(GetParam(), first, cut.size(), 4096));
            }
        }
    }
    munmap(pages.base, 3 * pages.page);
#else
    GTEST_SKIP() << "guard pages are made with mmap";
#endif
}

INSTANTIATE_TEST_SUITE_P(forms, plain_numbers, testing::ValuesIn(take_forms), name_by_form());

// The fixed-stride readers by themselves, where this build and processor
// have them, and how far past a block each must be able to read before it
// takes the block.
struct stride_reach {
    std::size_t bytes;
};

using stride_form = tested_form<take_function, stride_reach>;

const stride_form stride_forms[] = {
    {"take_at_stride_128", FORM_128(take_at_stride_128), READER_STRIDE_128_TARGET, {80}},
    {"take_at_stride_avx2", FORM_AVX2(take_at_stride_avx2), READER_AVX2_TARGET, {129}},
    {"take_at_stride_avx512", FORM_AVX512(take_at_stride_avx512), READER_AVX512_TARGET, {128}},
};

// How many numbers a fixed stride takes from the start of a text of short
// numbers alone: those that end in the blocks of 64 bytes it reads, each
// read where `reach` bytes from it are in the text and room for the 32
// numbers a block can hold is left.
std::size_t stride_takes(std::string_view text, std::size_t reach, std::size_t capacity)
{
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    std::size_t count = 0;
    for (std::size_t block = 0; block + reach <= text.size() && capacity - count >= 32; block += 64)
        for (std::size_t i = block; i < block + 64; ++i)
            count += digit(i) && !digit(i + 1) ? 1 : 0;
    return count;
}

class fixed_stride : public form_test<stride_form> {};

TEST_P(fixed_stride, takes_every_block_of_short_numbers_it_reads)
{
    // Short numbers, and blocks as full of numbers as they come, cut at every
    // length, with rooms around a block's 32 numbers and around two and
    // three blocks': every block the stride may read, it takes whole, and
    // the reads go on from where it stops.
    std::mt19937 random(68);
    for (int round = 0; round < 16; ++round) {
        const std::string text = round % 4 == 2   ? dense_numbers(random, 460)
                                 : round % 4 == 3 ? (round % 8 == 3 ? short_numbers_every_separator(random, 460)
                                                                    : dense_numbers_every_separator(random, 460))
                                                  : short_numbers(random, 460);
        for (std::size_t size = 0; size <= text.size(); ++size) {
            const std::vector<char> copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
            for (const std::size_t capacity : {std::size_t{31}, std::size_t{32}, std::size_t{33}, std::size_t{47},
                                               std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{95},
                                               std::size_t{4096}}) {
                std::size_t taken = 0;
                ASSERT_NO_FATAL_FAILURE(
                    expect_reads_go_on(GetParam().name, GetParam().function, copy.data(), size, capacity, taken));
                ASSERT_EQ(taken, stride_takes(std::string_view(text).substr(0, size), GetParam().extra.bytes, capacity))
                    << GetParam().name << ", room " << capacity << ": " << testing::PrintToString(text.substr(0, size));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(forms, fixed_stride, testing::ValuesIn(stride_forms), name_by_form());

// The fixed-stride readers of long numbers by themselves, where this build
// and processor have them, and how far past a block each must be able to
// read before it takes the block.
const stride_form long_stride_forms[] = {
    {"take_long_at_stride_avx2", FORM_AVX2(take_long_at_stride_avx2), READER_AVX2_TARGET, {129}},
    {"take_long_at_stride_avx512", FORM_AVX512(take_long_at_stride_avx512), READER_AVX512_TARGET, {128}},
};

// Numbers of seven to ten digits below 2^31 with space, line feed and CR LF
// ends, at most eight ending in 64 bytes, to at least `size` bytes.
std::string seven_to_ten_digits(std::mt19937& random, std::size_t size)
{
    static constexpr const char* blanks[] = {" ", "\n", "\r\n"};
    std::string text;
    while (text.size() < size) {
        text += blanks[random() % 3];
        const unsigned shape = random() % 4;
        text += shape == 0   ? std::to_string(2147483647 - random() % 1000)
                : shape == 1 ? std::to_string(1000000 + random() % 9000000)
                             : std::to_string(1000000 + random() % 2146483647u);
    }
    return text + "\n";
}

// How many numbers a long numbers' stride takes from the start of a text of
// seven to ten digits alone: those that end in the blocks of 64 bytes it
// reads, each read where `reach` bytes from it are in the text and room for
// the 8 numbers a block can hold is left.
std::size_t long_stride_takes(std::string_view text, std::size_t reach, std::size_t capacity)
{
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    std::size_t count = 0;
    for (std::size_t block = 0; block + reach <= text.size() && capacity - count >= 8; block += 64)
        for (std::size_t i = block; i < block + 64; ++i)
            count += digit(i) && !digit(i + 1) ? 1 : 0;
    return count;
}

class long_stride : public form_test<stride_form> {};

TEST_P(long_stride, takes_every_block_of_long_numbers_it_reads)
{
    // Long numbers cut at every length, with rooms around a block's 8
    // numbers and around two and three blocks': every block the stride may
    // read, it takes whole, and the reads go on from where it stops.
    std::mt19937 random(72);
    for (int round = 0; round < 12; ++round) {
        const std::string text = seven_to_ten_digits(random, 460);
        for (std::size_t size = 0; size <= text.size(); ++size) {
            const std::vector<char> copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
            for (const std::size_t capacity : {std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{15},
                                               std::size_t{16}, std::size_t{17}, std::size_t{4096}}) {
                std::size_t taken = 0;
                ASSERT_NO_FATAL_FAILURE(
                    expect_reads_go_on(GetParam().name, GetParam().function, copy.data(), size, capacity, taken));
                ASSERT_EQ(taken, long_stride_takes(std::string_view(text).substr(0, size), GetParam().extra.bytes, capacity))
                    << GetParam().name << ", room " << capacity << ": " << testing::PrintToString(text.substr(0, size));
            }
        }
    }
}

TEST_P(long_stride, takes_nothing_it_may_not)
{
    // Whatever the long numbers' stride must leave to the others, at every
    // offset of the first three blocks: each call's numbers and the number
    // reader's reads after them are the number reader's reads.
    std::mt19937 random(73);
    for (const std::string_view odd : {"12345678901", "100000000000000000000", "9000000000000012", "2147483648",
                                       "4294967299", "1 2 3 4 5 6 7 8 9", "\r", "\r7", "x", "-5", "+5", "\t"}) {
        for (std::size_t at = 0; at < 200; ++at) {
            std::string text = seven_to_ten_digits(random, 300);
            text.insert(at, odd);
            const std::vector<char> copy(text.begin(), text.end());
            std::size_t taken = 0;
            for (const std::size_t capacity : {std::size_t{8}, std::size_t{4096}})
                ASSERT_NO_FATAL_FAILURE(
                    expect_reads_go_on(GetParam().name, GetParam().function, copy.data(), copy.size(), capacity, taken));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(forms, long_stride, testing::ValuesIn(long_stride_forms), name_by_form());

// The vector forms of classifying a window and of its values, where this
// build and processor have them.
struct window_values {
    void (*values)(const char*, std::uint16_t*);
};

using window_form = tested_form<window_classes (*)(const char*), window_values>;

std::vector<window_form> vector_window_forms()
{
    const window_form every_form[] = {
        {"128", FORM_128(classify_window_128), no_target, {FORM_128(window_values_128)}},
        {"avx2", FORM_AVX2(classify_window_avx2), READER_AVX2_TARGET, {FORM_AVX2(window_values_avx2)}},
    };
    std::vector<window_form> forms;
    for (const window_form& form : every_form)
        if (form_runs_here(form))
            forms.push_back(form);
    return forms;
}

TEST(window_classes, are_each_byte_s_class_in_the_portable_and_vector_forms)
{
    const std::vector<window_form> forms = vector_window_forms();
    if (forms.empty())
        GTEST_SKIP() << "this build classifies windows the portable way only";
    // Every byte value at every offset, in windows of blanks, digits, line
    // feeds, carriage returns, '+' and tabs, with a line feed or a digit
    // after it or neither.
    for (const char fill : {' ', '5', '\n', '\r', 'x', '+', '\t'}) {
        for (unsigned at = 0; at < window_size; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                for (const char after : {'\0', '\n', '7'}) {
                    char window[window_size];
                    std::fill(window, window + window_size, fill);
                    window[at] = static_cast<char>(byte);
                    if (after != '\0' && at + 1 < window_size)
                        window[at + 1] = after;
                    const window_classes portable = classify_window_portable(window);
                    // The portable form against the plain judgement of each
                    // byte (the last byte has nothing seen after it).
                    const std::string_view text(window, window_size);
                    std::uint32_t digits = 0;
                    std::uint32_t taken = 0;
                    for (unsigned i = 0; i < window_size; ++i) {
                        const bool digit = window[i] >= '0' && window[i] <= '9';
                        digits |= std::uint32_t{digit} << i;
                        taken |= std::uint32_t{digit || is_blank_at(text, i)} << i;
                    }
                    ASSERT_EQ(portable.digits, digits) << int(fill) << " " << at << " " << byte;
                    ASSERT_EQ(portable.taken, taken) << int(fill) << " " << at << " " << byte;
                    for (const window_form& form : forms) {
                        const window_classes vector = form.function(window);
                        ASSERT_EQ(portable.digits, vector.digits) << form.name << " " << int(fill) << " " << at << " " << byte;
                        ASSERT_EQ(portable.taken, vector.taken) << form.name << " " << int(fill) << " " << at << " " << byte;
                    }
                }
            }
        }
    }
}

TEST(window_values, are_the_values_of_the_last_four_digits_of_each_run)
{
    const std::vector<window_form> forms = vector_window_forms();
    if (forms.empty())
        GTEST_SKIP() << "this build reads each number's digits by themselves";
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        char window[window_size];
        for (char& c : window)
            c = random() % 3 == 0 ? "\n x"[random() % 3] : static_cast<char>('0' + random() % 10);
        for (const window_form& form : forms) {
            std::uint16_t values[window_size];
            form.extra.values(window, values);
            for (unsigned i = 0; i < window_size; ++i) {
                if (window[i] < '0' || window[i] > '9')
                    continue;
                unsigned expected = 0;
                unsigned scale = 1;
                for (unsigned j = i + 1; j-- > 0 && i - j < 4 && window[j] >= '0' && window[j] <= '9'; scale *= 10)
                    expected += static_cast<unsigned>(window[j] - '0') * scale;
                ASSERT_EQ(values[i], expected) << form.name << ": " << std::string(window, window_size) << " at " << i;
            }
        }
    }
}

}  // namespace
