// The loop itself, over memory: what is tested, what is written and when,
// and the exit status of every way a run can end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter_stream.h"
#include "loop_model.h"
#include "memory_stream.h"

namespace {

bool accept_all(std::int32_t)
{
    return true;
}

bool accept_seven(std::int32_t n)
{
    return n == 7;
}

struct loop_case {
    const char* input;
    number_test test;
    const char* output;
    int status;
};

const loop_case loop_cases[] = {
    // The negative number that ends the run is tested too.
    {"7 8 7 -1 7", accept_seven, "L\r\nL\r\n", 0},
    {"-5 7", accept_all, "L\r\n", 0},
    {"0 -0 0 -1", accept_all, "L\r\nL\r\nL\r\nL\r\n", 0},
    // A read with no number tests the current number again; it starts at 1.
    {"7 - 5 -1", accept_seven, "L\r\nL\r\n", 0},
    {"- ", accept_all, "L\r\n", 0},
    {"+\n2 -1", accept_all, "L\r\nL\r\nL\r\n", 0},
    // The input ends: no number is tested again.
    {"7", accept_seven, "L\r\n", 0},
    {"", accept_all, "", 0},
    {"7 -", accept_seven, "L\r\n", 0},
    {"7\x1a 7 -1", accept_seven, "L\r\n", 0},
    // A character no read can pass ends the run with status 1.
    {"7 x 7 -1", accept_seven, "L\r\n", 1},
    {"7 -x", accept_seven, "L\r\nL\r\n", 1},
    {"x", accept_all, "", 1},
};

class loop : public testing::TestWithParam<loop_case> {};

TEST_P(loop, writes_and_ends_as_expected)
{
    const loop_case& c = GetParam();
    for (std::size_t block : {0, 1}) {
        memory_stream memory{c.input, block};
        EXPECT_EQ(filter_stream(c.test, "L\n", stream_of(memory)), c.status) << c.input;
        EXPECT_EQ(memory.output, c.output) << c.input;
    }
}

INSTANTIATE_TEST_SUITE_P(runs, loop, testing::ValuesIn(loop_cases));

TEST(loop, ends_with_status_1_on_a_read_error_after_writing_what_it_had)
{
    memory_stream memory{"7 7", 0, true};
    EXPECT_EQ(filter_stream(accept_seven, "L\n", stream_of(memory)), 1);
    EXPECT_EQ(memory.output, "L\r\n");
}

TEST(loop, stops_at_once_when_a_write_fails)
{
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += "7 ";
    memory_stream memory{input, 4};
    memory.write_capacity = 0;
    EXPECT_EQ(filter_stream(accept_seven, "L\n", stream_of(memory)), 1);
    EXPECT_EQ(memory.consumed, 4u) << "no read after the failed write";
}

TEST(loop, fails_on_a_final_write_that_fails)
{
    memory_stream memory{"7 -1"};
    memory.write_capacity = 2;
    EXPECT_EQ(filter_stream(accept_seven, "L\n", stream_of(memory)), 1);
}

TEST(loop, needs_no_working_output_when_nothing_is_written)
{
    memory_stream memory{"8 9 -1"};
    memory.write_capacity = 0;
    EXPECT_EQ(filter_stream(accept_seven, "L\n", stream_of(memory)), 0);
}

TEST(loop, writes_what_it_holds_before_every_read)
{
    // "7 1" | "1 4" | " -1": the line for 7 is out before the second read.
    memory_stream memory{"7 11 4 -1", 3};
    EXPECT_EQ(filter_stream(accept_seven, "L\n", stream_of(memory)), 0);
    ASSERT_GE(memory.output_at_read.size(), 2u);
    EXPECT_EQ(memory.output_at_read[0], 0u);
    EXPECT_EQ(memory.output_at_read[1], 3u);
}

TEST(loop, holds_lines_within_one_block_and_writes_each_at_once_on_a_terminal)
{
    memory_stream held{"7 7 7 -1"};
    EXPECT_EQ(filter_stream(accept_seven, "L\n", stream_of(held)), 0);
    EXPECT_EQ(held.writes, (std::vector<std::size_t>{9}));

    memory_stream terminal{"7 7 7 -1"};
    EXPECT_EQ(filter_stream(accept_seven, "L\n", stream_of(terminal, true)), 0);
    EXPECT_EQ(terminal.writes, (std::vector<std::size_t>{3, 3, 3}));
}

TEST(loop, loses_no_line_when_the_output_outgrows_its_buffer)
{
    std::string input;
    for (int i = 0; i < 100000; ++i)
        input += "7\n";
    memory_stream memory{input};
    EXPECT_EQ(filter_stream(accept_seven, "Prime\n", stream_of(memory)), 0);
    EXPECT_EQ(memory.output.size(), 100000u * 7u);
    EXPECT_EQ(memory.output.substr(0, 14), "Prime\r\nPrime\r\n");
    EXPECT_LT(memory.writes.size(), 20u) << "lines are written in large blocks";
}

// Every number the loop tests, for the comparison with the model.
std::vector<std::int32_t> tested_numbers;

bool record_and_accept_odd(std::int32_t n)
{
    tested_numbers.push_back(n);
    return n % 2 != 0;
}

// Random text made mostly of what the quick paths take (one white-space
// character, then a few digits), with the rarer shapes mixed in: longer runs
// of digits and of white space, signs, carriage returns, and now and then a
// character that ends the run.
std::string random_text(std::mt19937& random)
{
    static constexpr const char* blanks[] = {" ", "\n", "\t", "\v", "\f", "  ", "\r\n", " \n\t"};
    std::uniform_int_distribution<int> pick(0, 99);
    std::string text;
    const int numbers = pick(random) * 3;
    for (int i = 0; i < numbers; ++i) {
        const int shape = pick(random);
        text += blanks[shape < 70 ? 1 : pick(random) % 8];
        if (shape >= 90)
            text += "+-"[pick(random) % 2];
        if (shape == 99 && pick(random) < 10)
            text += "x\x1a"[pick(random) % 2];
        const int digits = shape < 80 ? 1 + pick(random) % 6 : pick(random) % 25;
        for (int d = 0; d < digits; ++d) {
            text += static_cast<char>('0' + pick(random) % 10);
            if (shape == 98)
                text += '\r';
        }
    }
    return text;
}

TEST(loop, tests_the_same_numbers_as_a_byte_at_a_time_model)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = random_text(random);
        const model_run expected = run_model(text);
        std::string lines;
        for (const std::int32_t n : expected.tested)
            lines += n % 2 != 0 ? "L\r\n" : "";
        for (const std::size_t block : {std::size_t{0}, std::size_t{1} + round % 37}) {
            tested_numbers.clear();
            memory_stream memory{text, block};
            ASSERT_EQ(filter_stream(record_and_accept_odd, "L\n", stream_of(memory)), expected.status) << text;
            ASSERT_EQ(tested_numbers, expected.tested) << text;
            ASSERT_EQ(memory.output, lines) << text;
        }
    }
}

}  // namespace
