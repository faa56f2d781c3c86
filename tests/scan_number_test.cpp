// What each read of a number yields, for inputs that probe every reading
// rule, however the input is split into blocks.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "memory_stream.h"
#include "scan_number.h"
#include "text_input.h"

namespace {

// Runs reads over `text` delivered in blocks of `block` bytes and lists what
// each yields: the value, "?" for no number, then "end" or "stuck".
std::string reads_of(std::string_view text, std::size_t block)
{
    memory_stream memory{text, block};
    const byte_stream stream = stream_of(memory);
    static char storage[input_block_size];
    text_input input{storage, sizeof storage};
    scan_state scan;
    std::int32_t value = 1;
    std::string seen;
    for (int reads = 0; reads < 1000; ++reads) {
        read_result result = scan_number(scan, input.pos, input.end, value);
        if (result == read_result::need_input) {
            const refill_result refilled = refill(input, stream);
            if (refilled == refill_result::data) {
                --reads;
                continue;
            }
            if (refilled == refill_result::failed)
                return seen + "failed";
            result = scan_at_end(scan, value);
        }
        switch (result) {
        case read_result::number:
            seen += std::to_string(value) + " ";
            break;
        case read_result::no_number:
            seen += "? ";
            break;
        case read_result::end:
            return seen + "end";
        case read_result::stuck:
            return seen + "stuck";
        case read_result::need_input:
            break;
        }
    }
    return seen + "...";
}

struct read_case {
    std::string input;
    std::string reads;
};

const read_case read_cases[] = {
    // Plain numbers, the end of input, and the white-space set.
    {"7", "7 end"},
    {"", "end"},
    {" \t\n\v\f", "end"},
    {"1 2\n3\t4\v5\f6\n\n7 ", "1 2 3 4 5 6 7 end"},
    // Signs, zeros and the stop character.
    {"+7", "7 end"},
    {"007 -007", "7 -7 end"},
    {"-0 +0", "0 0 end"},
    {"7-3+2", "7 -3 2 end"},
    {"- 5", "? 5 end"},
    {"-", "end"},
    {"7 +", "7 end"},
    {"+-7", "? -7 end"},
    {"--", "? end"},
    // A character that no read can pass: after a sign it is a read with no
    // number, and the read after that stops at it.
    {"7 -x", "7 ? stuck"},
    {"7 x 5", "7 stuck"},
    {"12a", "12 stuck"},
    {std::string("1\0" "2", 3), "1 stuck"},
    {"3\b4", "3 stuck"},
    {"\xa0" "1", "stuck"},
    {"0x10", "0 stuck"},
    {"1.5", "1 stuck"},
    // The value rule: magnitude modulo 2^32, negated for "-", two's complement.
    {"2147483647", "2147483647 end"},
    {"2147483648", "-2147483648 end"},
    {"4294967295", "-1 end"},
    {"4294967296", "0 end"},
    {"4294967299", "3 end"},
    {"-2147483649", "2147483647 end"},
    {"-2147483648", "-2147483648 end"},
    {"-4294967295", "1 end"},
    {"-9999999999999999999", "1981284353 end"},
    // More than 19 digits: one run of digits is one number.
    {"18446744073709551619", "3 end"},
    {"99999999999999999999", "1661992959 end"},
    {std::string(200, '1'), "-954437177 end"},
    {std::string(100000, '0') + "5 6", "5 6 end"},
    // Carriage returns are dropped wherever they stand.
    {"1\r2\r\n3\r\n", "12 3 end"},
    {"-\r5", "-5 end"},
    {"\r\r\r", "end"},
    {"\r\n7\r\n\r\n8", "7 8 end"},
    // A Ctrl-Z ends the input; nothing after it is read.
    {"7\x1a 5", "7 end"},
    {"\x1a" "5", "end"},
    {"-\x1a" "5", "end"},
    {"1 2\x1a", "1 2 end"},
    {"1\x1a" "x", "1 end"},
};

class reads : public testing::TestWithParam<read_case> {};

TEST_P(reads, yield_the_same_whatever_the_blocks)
{
    const read_case& c = GetParam();
    EXPECT_EQ(reads_of(c.input, 0), c.reads) << "in one block";
    EXPECT_EQ(reads_of(c.input, 1), c.reads) << "one byte per block";
    EXPECT_EQ(reads_of(c.input, 3), c.reads) << "three bytes per block";
}

void PrintTo(const read_case& c, std::ostream* os) { print_case(c, os); }
INSTANTIATE_TEST_SUITE_P(rules, reads, testing::ValuesIn(read_cases), name_by_input{});

TEST(reads, carry_a_number_across_full_blocks)
{
    // Digits that straddle the boundary of a full input block make one number.
    std::string text(input_block_size - 2, ' ');
    text += "1234 -1";
    EXPECT_EQ(reads_of(text, 0), "1234 -1 end");
}

TEST(reads, report_a_read_error)
{
    memory_stream memory{"7 8", 0, true};
    const byte_stream stream = stream_of(memory);
    char block[16];
    text_input input{block, sizeof block};
    EXPECT_EQ(refill(input, stream), refill_result::data);
    input.pos = input.end;
    EXPECT_EQ(refill(input, stream), refill_result::failed);
}

}  // namespace
