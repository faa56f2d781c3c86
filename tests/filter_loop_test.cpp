// The loop itself, over memory: what is tested, what is written and when,
// and the exit status of every way a run can end, with the programs' block
// and buffer sizes and with tiny ones that put every edge in reach.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "filter_loop.h"
#include "loop_model.h"
#include "loop_sizes.h"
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
    {"7 8 7 -1 7", test_each<accept_seven>, "L\r\nL\r\n", 0},
    {"-5 7", test_each<accept_all>, "L\r\n", 0},
    {"0 -0 0 -1", test_each<accept_all>, "L\r\nL\r\nL\r\nL\r\n", 0},
    // A read with no number tests the current number again; it starts at 1.
    {"7 - 5 -1", test_each<accept_seven>, "L\r\nL\r\n", 0},
    {"- ", test_each<accept_all>, "L\r\n", 0},
    {"+\n2 -1", test_each<accept_all>, "L\r\nL\r\nL\r\n", 0},
    // The input ends: no number is tested again.
    {"7", test_each<accept_seven>, "L\r\n", 0},
    {"", test_each<accept_all>, "", 0},
    {"7 -", test_each<accept_seven>, "L\r\n", 0},
    {"7\x1a 7 -1", test_each<accept_seven>, "L\r\n", 0},
    // A character no read can pass ends the run with status 1.
    {"7 x 7 -1", test_each<accept_seven>, "L\r\n", 1},
    {"7 -x", test_each<accept_seven>, "L\r\nL\r\n", 1},
    {"x", test_each<accept_all>, "", 1},
};

class loop : public testing::TestWithParam<loop_case> {};

TEST_P(loop, writes_and_ends_as_expected)
{
    const loop_case& c = GetParam();
    for (const loop_sizes& sizes : all_loop_sizes) {
        for (std::size_t block : {0, 1}) {
            memory_stream memory{c.input, block};
            EXPECT_EQ(sizes.run(c.test, "L\n", stream_of(memory)), c.status) << c.input << ", " << sizes.name;
            EXPECT_EQ(memory.output, c.output) << c.input << ", " << sizes.name;
        }
    }
}

void PrintTo(const loop_case& c, std::ostream* os) { print_case(c, os); }
INSTANTIATE_TEST_SUITE_P(runs, loop, testing::ValuesIn(loop_cases), name_by_input{});

TEST(loop, ends_with_status_1_on_a_read_error_after_writing_what_it_had)
{
    memory_stream memory{"7 7", 0, true};
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(memory)), 1);
    EXPECT_EQ(memory.output, "L\r\n");
}

TEST(loop, stops_at_once_when_a_write_fails)
{
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += "7 ";
    memory_stream memory{input, 4};
    memory.write_capacity = 0;
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(memory)), 1);
    EXPECT_EQ(memory.consumed, 4u) << "no read after the failed write";
}

TEST(loop, fails_on_a_final_write_that_fails)
{
    memory_stream memory{"7 -1"};
    memory.write_capacity = 2;
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(memory)), 1);
}

// Every place where the loop writes, each made to fail: the status is 1,
// and what went out before is whole. The write fails for good (a full disk)
// or once (a disk that frees up again): either way nothing more is written.
struct write_failure_case {
    const char* name;
    std::string input;
    loop_function run;
    std::string_view report;
    bool line_at_once;
    std::size_t capacity;  // the bytes that can be written before a write fails
    std::string output;    // what was written by then
};

constexpr auto tiny_buffer = run_filter_on<input_block_size, ready_line_room>;

const write_failure_case write_failure_cases[] = {
    // Plain numbers go through the block run, which writes when the buffer is full.
    {"block_run", repeated(" 7", 100) + " -1", tiny_buffer, "L\n", false, 0, ""},
    // Five lines fill the 16-byte buffer: the second write fails.
    {"block_run_after_a_write", repeated(" 7", 100) + " -1", tiny_buffer, "L\n", false, 15, repeated("L\r\n", 5)},
    // Signed numbers go through the general path and its writes.
    {"general_path", repeated("+7 ", 100) + "-1", tiny_buffer, "L\n", false, 0, ""},
    {"general_path_within_a_long_line", "+7 -1", tiny_buffer, "a report longer than the buffer\n", false, 0, ""},
    {"general_path_line_at_once", "+7 -1", run_filter_on<>, "L\n", true, 0, ""},
    {"plain_numbers_line_at_once", " 7 7 -1", run_filter_on<>, "L\n", true, 3, "L\r\n"},
    // The last write, after a negative number and at the end of input.
    {"last_write_after_a_negative_number", "7 -1", run_filter_on<>, "L\n", false, 0, ""},
    {"last_write_at_the_end_of_input", "7 7", run_filter_on<>, "L\n", false, 0, ""},
    {"last_write_at_a_ctrl_z", "7\x1a", run_filter_on<>, "L\n", false, 0, ""},
    // The last write with more input in the block behind the number that
    // ends the run, or behind the character that stops it: no read comes
    // first to write the line out.
    {"last_write_after_a_negative_number_within_its_block", "7 -1\n", run_filter_on<>, "L\n", false, 0, ""},
    {"last_write_at_a_stuck_character", "7 x", run_filter_on<>, "L\n", false, 0, ""},
};

class write_failure : public testing::TestWithParam<write_failure_case> {};

TEST_P(write_failure, ends_the_run_with_status_1)
{
    const write_failure_case& c = GetParam();
    for (const bool once : {false, true}) {
        memory_stream memory{c.input};
        memory.write_capacity = c.capacity;
        memory.write_fails_once = once;
        EXPECT_EQ(c.run(test_each<accept_seven>, c.report, stream_of(memory, c.line_at_once)), 1) << once;
        EXPECT_EQ(memory.output, c.output) << once;
    }
}

void PrintTo(const write_failure_case& c, std::ostream* os) { print_case(c, os); }
INSTANTIATE_TEST_SUITE_P(paths, write_failure, testing::ValuesIn(write_failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(loop, needs_no_working_output_when_nothing_is_written)
{
    memory_stream memory{"8 9 -1"};
    memory.write_capacity = 0;
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(memory)), 0);
}

TEST(loop, writes_what_it_holds_before_every_read)
{
    // "7 1" | "1 4" | " -1": the line for 7 is out before the second read.
    memory_stream memory{"7 11 4 -1", 3};
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(memory)), 0);
    ASSERT_GE(memory.output_at_read.size(), 2u);
    EXPECT_EQ(memory.output_at_read[0], 0u);
    EXPECT_EQ(memory.output_at_read[1], 3u);
}

TEST(loop, holds_lines_within_one_block_and_writes_each_at_once_on_a_terminal)
{
    memory_stream held{"7 7 7 -1"};
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(held)), 0);
    EXPECT_EQ(held.writes, (std::vector<std::size_t>{9}));

    memory_stream terminal{"7 7 7 -1"};
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(terminal, true)), 0);
    EXPECT_EQ(terminal.writes, (std::vector<std::size_t>{3, 3, 3}));
}

TEST(loop, loses_no_line_when_the_output_outgrows_its_buffer)
{
    std::string input;
    for (int i = 0; i < 100000; ++i)
        input += "7\n";
    memory_stream memory{input};
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "Prime\n", stream_of(memory)), 0);
    EXPECT_EQ(memory.output.size(), 100000u * 7u);
    EXPECT_EQ(memory.output.substr(0, 14), "Prime\r\nPrime\r\n");
    EXPECT_LT(memory.writes.size(), 20u) << "lines are written in large blocks";
}

TEST(loop, reads_no_more_once_the_input_has_ended)
{
    // The reads a run makes, the last of them the one that finds the end
    // (none after a Ctrl-Z): on a terminal, one more would wait for another
    // end of input.
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 1}, {"7 8", 2}, {"7 8 ", 2}, {"7 -", 2}, {"7\x1a 8", 1}, {"7 8\x1a", 1},
    };
    for (const auto& [input, reads] : cases) {
        memory_stream memory{input};
        EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(memory)), 0) << input;
        EXPECT_EQ(memory.output_at_read.size(), reads) << input;
    }
}

TEST(loop, writes_each_line_at_once_on_a_terminal_in_a_run_of_plain_numbers)
{
    // Plain numbers with room for the window reader: on a terminal, too, each
    // line goes out by itself.
    const std::string input = repeated(" 7", 10) + " -1         ";
    memory_stream terminal{input};
    EXPECT_EQ(run_filter_on(test_each<accept_seven>, "L\n", stream_of(terminal, true)), 0);
    EXPECT_EQ(terminal.writes, std::vector<std::size_t>(10, 3));
}

// Where a run ends before the end of its input, the input is left just past
// the last byte the run took, so that the byte that stopped it is the next
// one read: consumed (what the reads handed out, less what went back) is
// that byte's offset. A Ctrl-Z is such a byte: the input is left at it,
// however far the reads went past it. At the end of the input nothing goes
// back.
struct rest_case {
    std::string input;
    std::size_t taken;  // the bytes the run takes
    int status;
};

std::vector<rest_case> rest_cases()
{
    std::vector<rest_case> cases = {
        {"7 -1 11\n", 4, 0},          // a negative number: the space after it is next
        {"7 -1", 4, 0},                // ... at the very end: nothing is left
        {"7 x 5", 2, 1},               // a character no read can pass is next
        {"7 -x 5", 3, 1},              // after a sign, the same
        {"7\r\n-1\r\n11\n", 6, 0},   // a carriage return is dropped, not a stop: the line feed is next
        {"+7 -1\x1a 11", 5, 0},        // a Ctrl-Z behind the end is left for the next reader too
        {"7 11", 4, 0},                // the end of input: everything is taken
        // A Ctrl-Z is next, wherever it stands: first, right after a number,
        // after white space, a sign or a carriage return, after another
        // Ctrl-Z, last.
        {"\x1a 7 -1", 0, 0},
        {"7\x1a 11 -1", 1, 0},
        {"7 \n\t\x1a 11", 4, 0},
        {"7 +\x1a 11", 3, 0},
        {"7 11\r\x1a\r\n", 5, 0},
        {"7\x1a\x1a", 1, 0},
        {"7 11\x1a", 4, 0},
        // Far more behind the Ctrl-Z than any block holds.
        {"7\n\x1a" + repeated("11\n", 400), 2, 0},
    };
    // The ending number or character at every offset, after plain numbers
    // (the block run) and after signed ones (the number reader).
    for (int k = 0; k < 45; ++k) {
        cases.push_back({repeated("1 ", k) + "-1 rest\n", 2 * std::size_t(k) + 2, 0});
        cases.push_back({repeated("+1 ", k) + "-1234567890 rest", 3 * std::size_t(k) + 11, 0});
        cases.push_back({repeated("12\n", k) + "x rest", 3 * std::size_t(k), 1});
        // A Ctrl-Z after plain numbers, straight after digits, after blanks.
        cases.push_back({repeated("1 ", k) + "\x1a 7 -1", 2 * std::size_t(k), 0});
        cases.push_back({repeated("+1 ", k) + "12\x1a rest", 3 * std::size_t(k) + 2, 0});
        cases.push_back({repeated("12\n", k) + " \t\x1a" + repeated("7 ", 30), 3 * std::size_t(k) + 2, 0});
    }
    return cases;
}

TEST(loop, leaves_its_input_just_past_the_last_byte_it_took)
{
    for (const rest_case& c : rest_cases()) {
        for (const loop_sizes& sizes : all_loop_sizes) {
            for (const std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
                memory_stream memory{c.input, block};
                ASSERT_EQ(sizes.run(test_each<accept_seven>, "L\n", stream_of(memory)), c.status)
                    << testing::PrintToString(c.input) << ", " << sizes.name << ", reads of " << block;
                ASSERT_EQ(memory.consumed, c.taken)
                    << testing::PrintToString(c.input) << ", " << sizes.name << ", reads of " << block;
            }
        }
    }
}

// Every number the loop tests, for the comparison with the model.
std::vector<std::int32_t> tested_numbers;

bool record_and_accept_odd(std::int32_t n)
{
    tested_numbers.push_back(n);
    return n % 2 != 0;
}

// Random text made mostly of what the block run takes (one white-space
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

// Runs the loop over `text` and checks it against the model: the same
// numbers tested, the same status, a line for each odd one, and the input
// left at the same byte.
void expect_as_model(std::string_view text, const loop_sizes& sizes, std::size_t block, std::string_view report = "L\n")
{
    const model_run expected = run_model(text);
    const std::string lines = model_output(expected, [](std::int32_t n) { return n % 2 != 0; }, report);
    tested_numbers.clear();
    memory_stream memory{text, block};
    const int status = sizes.run(test_each<record_and_accept_odd>, report, stream_of(memory));
    const auto where = [&] { return testing::Message() << sizes.name << ", reads of " << block << ": " << testing::PrintToString(std::string(text)); };
    ASSERT_EQ(status, expected.status) << where();
    ASSERT_EQ(tested_numbers, expected.tested) << where();
    ASSERT_EQ(memory.output, lines) << where();
    ASSERT_EQ(memory.consumed, expected.left) << where();
}

TEST(loop, tests_the_same_numbers_as_a_byte_at_a_time_model)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = random_text(random);
        for (const loop_sizes& sizes : all_loop_sizes)
            for (const std::size_t block : {std::size_t{0}, std::size_t{1} + round % 37})
                ASSERT_NO_FATAL_FAILURE(expect_as_model(text, sizes, block));
    }
}

// Long text of the shape of most inputs (numbers below 1000) with `separators`
// between the numbers, now and then one of the rarer shapes the number
// reader takes ('-' before digits, which may wrap to 0 or above, a sign
// with no digit, a carriage return within a number), and one of the ways a
// run ends, or none, at the end.
std::string long_text(std::mt19937& random, const std::vector<std::string_view>& separators, int rare_one_in)
{
    static constexpr const char* rare[] = {"-0",  "-2147483649", "+ ", "- ",  "+\r5", "1\r3", "-\t", "++4",
                                           "+-4", "4294967299",  "\r", "\r\r\n", "00000000000000000007"};
    static constexpr const char* endings[] = {"", "-1", "-5 7", "x", "\x1a 7", "-", "+", " "};
    std::string text;
    const int numbers = 300 + static_cast<int>(random() % 3000);
    for (int i = 0; i < numbers; ++i) {
        if (random() % static_cast<unsigned>(rare_one_in) == 0)
            text += rare[random() % 13];
        text += std::to_string(random() % 1000);
        text += separators[random() % separators.size()];
    }
    return text + endings[random() % 8];
}

TEST(loop, tests_the_same_numbers_as_the_model_in_long_texts_of_every_separator)
{
    // Each separator throughout, and mixtures, with rare shapes seldom and
    // often: long enough that the block run's strides take most of it, with
    // the programs' sizes and the small ones.
    const std::vector<std::vector<std::string_view>> separator_sets = {
        {"\n"}, {" "}, {"\t"}, {"\v"}, {"\f"}, {"\r\n"}, {"\n+"}, {"+"}, {" ", " ", " ", " ", " ", " ", " ", "\t"},
        {"\n", "\n", "\n", "\n", "\n", "\n", "\n", "\n+"}, {" ", "\t", "\n", "\v", "\f", "\r\n", "+", " +"},
    };
    std::mt19937 random(33);
    for (const auto& separators : separator_sets) {
        for (const int rare_one_in : {100000, 500, 20}) {
            const std::string text = long_text(random, separators, rare_one_in);
            for (const loop_sizes& sizes : all_loop_sizes)
                for (const std::size_t block : {std::size_t{0}, std::size_t{1} + random() % 300})
                    ASSERT_NO_FATAL_FAILURE(expect_as_model(text, sizes, block));
        }
    }
}

TEST(loop, fills_its_buffer_past_the_edge_like_the_model)
{
    // Reports from the general path (signs) leave the buffer short of full
    // at every offset before a plain number takes the block run.
    for (int signs = 0; signs < 40; ++signs) {
        for (int numbers = 1; numbers < 12; ++numbers) {
            const std::string text = repeated("+7 ", signs) + repeated(" 7", numbers) + repeated("-", signs) + " 7 -1";
            for (const loop_sizes& sizes : all_loop_sizes)
                for (const std::string_view report : {"L\n", "Prime\n", "Perfect\n", "fourteen bytes\n",
                                                      // One byte too many for a ready line, and far too many.
                                                      "fifteen bytes..\n", "a report longer than its ready line\n"})
                    ASSERT_NO_FATAL_FAILURE(expect_as_model(text, sizes, 0, report));
        }
    }
}

TEST(loop, reads_every_byte_value_like_the_model_wherever_it_stands)
{
    // Each byte at the start of a read, after a sign, and straight after
    // digits, where the block run, the block scan and the byte-at-a-time
    // path read it; the spaces at the end give the block run its room.
    const char* const contexts[][2] = {
        {" 1 ", "2 3 -1"}, {" 1 +", "2 3 -1"}, {" 1 -", "2 3 -1"}, {" 1 12", "3 5 -1"}, {" 1 +12", "3 5 -1"},
    };
    for (int byte = 0; byte < 256; ++byte) {
        for (const auto& context : contexts) {
            const std::string text = context[0] + std::string(1, static_cast<char>(byte)) + context[1] + "         ";
            for (const loop_sizes& sizes : all_loop_sizes)
                ASSERT_NO_FATAL_FAILURE(expect_as_model(text, sizes, 0));
        }
    }
}

}  // namespace
