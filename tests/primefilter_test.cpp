// primefilter end to end: the built program behind real pipes, files and a
// terminal; its exact output bytes, its silence on standard error and its
// exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_case.h"
#include "is_prime.h"
#include "run_program.h"
#include "text_input.h"

namespace {

const std::string program = PRIMEFILTER_PATH;

std::string primes(int count)
{
    return report_lines("Prime", count);
}

const e2e_case e2e_cases[] = {
    {"2 3 4 5 -1", primes(3), 0},
    {"1 0 -1", "", 0},
    {"0 0 -1", "", 0},
    {"9 -1", "", 0},
    {"7 7 -1", primes(2), 0},
    {"-5 7 11", "", 0},
    // The layout over lines does not matter.
    {"2\n3\r\n\n5 7\t11\r\n-1\r\n", primes(5), 0},
    {"+7 007 -1", primes(2), 0},
    // Past 2^31: the value wraps modulo 2^32.
    {"4294967299 -1", primes(1), 0},
    {"18446744073709551619 -1", primes(1), 0},
    {"2147483647 2147483646 -1", primes(1), 0},
    {"2147483648 7", "", 0},
    {"-2147483649 -1", primes(1), 0},
    // A read with no number tests the current number again.
    {"7 - 5 -1", primes(3), 0},
    // The input ends without a negative number.
    {"7", primes(1), 0},
    {"", "", 0},
    {"7 -", primes(1), 0},
    {"7\x1a 11 -1", primes(1), 0},
    // A character no read can pass.
    {"7 -x", primes(2), 1},
    {"7 x 5 -1", primes(1), 1},
};

class primefilter_run : public testing::TestWithParam<e2e_case> {};

TEST_P(primefilter_run, writes_exact_bytes_and_status)
{
    expect_run(program, GetParam());
}

INSTANTIATE_TEST_SUITE_P(inputs, primefilter_run, testing::ValuesIn(e2e_cases), name_by_input{});

TEST(primefilter, writes_what_the_loop_model_gives_across_its_output_buffer)
{
    const std::string inputs[] = {
        // Lines from the general path (a sign with no digit) leave the
        // buffer a few bytes short of full, then the block run takes over.
        std::string("7") + std::string(9361, '-') + " 7 -1" + std::string(10, ' ') + "\n",
        repeated("+7 ", 9362) + "7 -1\n",
        // More lines than the buffer holds, all from the block run.
        repeated("7\n", 30000),
    };
    for (const std::string& input : inputs)
        expect_run(program, model_case(input, is_prime, "Prime"));
}

// Whole batches of one kind, as long inputs of one number hand them to the
// counts: every number small, every one large and odd (each prime, so each
// goes through the whole batched division), every one large and even; three
// batches and a few numbers more, so that each of the counts' arrays is
// filled to the end.
TEST(primefilter, counts_whole_batches_of_one_kind)
{
    for (const char* number : {"7 ", "997\n", "2147483647 ", "2147483629\n", "2147483646 ", "1000000\n"})
        expect_run(program, model_case(repeated(number, 3 * 4096 + 5) + "-1\n", is_prime, "Prime"));
}

// Standard input a file, as `{ primefilter; cat; } < file` gives it: where
// the run ends before the end of the input, the file is left just past the
// last byte the run took, so that the next reader starts at the byte that
// stopped it, and at a Ctrl-Z at the Ctrl-Z; at the end of the input, at the
// end of the file. The ending number or character at many offsets, across
// the programs' block too (input_block_size).
struct file_case {
    std::string input;
    int primes;
    int status;
    std::size_t offset;  // where the run leaves the file
};

// The numbers 1 to `last`, one a line, as `seq` writes them.
std::string numbers_from_1(int last)
{
    std::string text;
    for (int n = 1; n <= last; ++n)
        text += std::to_string(n) + "\n";
    return text;
}

std::vector<file_case> file_cases()
{
    std::vector<file_case> cases = {
        {"7 -1 11 13\n", 1, 0, 4},
        {"7 x 11 13\n", 1, 1, 2},
        {"7 -x 11\n", 2, 1, 3},
        {"7\r\n-1\r\n11\r\n", 1, 0, 6},
        {"7 11\n", 2, 0, 5},
        // A Ctrl-Z first, right after a number, in blank space, after a
        // lone sign, last, and with far more than a block behind it.
        {"\x1a 7 -1", 0, 0, 0},
        {"7\x1a 11 -1", 1, 0, 1},
        {"7 \r\n\t\x1a 11\n", 1, 0, 5},
        {"7 +\x1a 11\n", 1, 0, 3},
        {"7 11\x1a", 2, 0, 4},
        {"7\x1a" + numbers_from_1(100000), 1, 0, 1},
    };
    constexpr std::size_t block = input_block_size;
    for (const std::size_t lead : {std::size_t{0}, std::size_t{1}, std::size_t{4094}, block - 5, block - 3, block - 2,
                                   block - 1, block, block + 4464}) {
        const std::string blanks(lead, '\n');
        cases.push_back({blanks + "7 -1 11\n", 1, 0, lead + 4});
        cases.push_back({blanks + "-1234567 5\n", 0, 0, lead + 8});
        cases.push_back({blanks + "7 x\n", 1, 1, lead + 2});
        // The Ctrl-Z on the block's last byte, on the next block's first,
        // and beyond, with a number before it or blank space alone.
        cases.push_back({blanks + "7\x1a 11\n", 1, 0, lead + 1});
        cases.push_back({blanks + "\x1a 7 -1\n", 0, 0, lead});
    }
    // More than a block of numbers before the end.
    const int sevens = static_cast<int>(block / 2 + 7232);
    cases.push_back({repeated("7\n", static_cast<std::size_t>(sevens)) + "-1 rest", sevens, 0, block + 14466});
    return cases;
}

TEST(primefilter, leaves_a_file_just_past_what_it_took)
{
    for (const file_case& c : file_cases()) {
        run_options options;
        options.input = input_kind::file;
        const run_result r = run_program(program, c.input, options);
        const std::string where = testing::PrintToString(c.input.substr(c.input.size() > 40 ? c.input.size() - 40 : 0));
        EXPECT_EQ(r.out, primes(c.primes)) << where;
        EXPECT_EQ(r.status, c.status) << where;
        EXPECT_EQ(r.input_offset, static_cast<long long>(c.offset)) << where;
    }
}

// The same where the run starts past 2 GiB and past 4 GiB of the file, and
// just before each, so that the bytes read cross it: the offsets a 32-bit
// off_t cannot hold, and those a 32-bit size_t cannot. The file is a hole
// up to there, taking no room on disk.
TEST(primefilter, leaves_a_file_past_2_and_4_gib_just_past_what_it_took)
{
    const std::string blanks(65534, ' ');
    const std::vector<file_case> cases = {
        {"7 -1 11 13\n", 1, 0, 4},
        {"7 x 11 13\n", 1, 1, 2},
        {"7\x1a 11 -1", 1, 0, 1},
        {blanks + "7 -1 11 13\n", 1, 0, blanks.size() + 4},
    };
    const long long two_gib = 1ll << 31;
    for (const long long start : {two_gib - 3, two_gib + 200'000'000, 2 * two_gib - 65536, 2 * two_gib + 5})
        for (const file_case& c : cases) {
            run_options options;
            options.input = input_kind::file;
            options.file_start = start;
            const run_result r = run_program(program, c.input, options);
            const std::string where = std::to_string(start) + " " + testing::PrintToString(c.input.substr(c.input.size() > 20 ? c.input.size() - 20 : 0));
            EXPECT_EQ(r.out, primes(c.primes)) << where;
            EXPECT_EQ(r.status, c.status) << where;
            EXPECT_EQ(r.input_offset, start + static_cast<long long>(c.offset)) << where;
        }
}

TEST(primefilter, reports_the_168_primes_below_1000)
{
    std::string input;
    for (int n = 0; n < 1000; ++n)
        input += std::to_string(n) + "\n";
    const run_result r = run_program(program, input + "-1\n");
    EXPECT_EQ(r.out, primes(168));
    EXPECT_EQ(r.status, 0);
}

TEST(primefilter, ignores_its_arguments)
{
    run_options options;
    options.argument = "--help";
    const run_result r = run_program(program, "7 -1", options);
    EXPECT_EQ(r.out, primes(1));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(primefilter, writes_each_line_unchanged_to_a_terminal_and_a_read_s_lines_together_from_a_pipe)
{
    if (windows_programs)
        GTEST_SKIP() << "a pseudo-terminal is no Windows console";
    run_options options;
    options.output = output_kind::terminal;
    options.watch_calls = has_call_shim;
    const run_result r = run_program(program, "7 8 11 -1", options);
    EXPECT_EQ(r.out, primes(2));
    EXPECT_EQ(r.status, 0);
    // All the input is there at once, from a pipe, not typed at the
    // terminal: both lines go out in one write before the next read, to
    // the terminal as to a pipe. (Each line goes out by itself where the
    // input is the terminal too: standard_streams_test.cpp.)
    if (has_call_shim) {
        EXPECT_EQ(r.writes, (std::vector<long>{14}));
    }
}

TEST(primefilter, answers_each_number_before_the_next_is_sent)
{
    coprocess child = start_coprocess(program);
    send(child, "7\n");
    EXPECT_EQ(receive(child, 7, 10000), "Prime\r\n");
    send(child, "8\n9\n11\n");
    EXPECT_EQ(receive(child, 7, 10000), "Prime\r\n");
    send(child, "13");  // not yet complete: the digits may go on
    EXPECT_EQ(receive(child, 7, 200), "");
    send(child, "\n-1\n");
    EXPECT_EQ(receive(child, 7, 10000), "Prime\r\n");
    EXPECT_EQ(finish_coprocess(child), 0);
}

TEST(primefilter, waits_on_a_full_non_blocking_output)
{
    if (windows_programs)
        GTEST_SKIP() << "Windows has no non-blocking descriptors";
    run_options options;
    options.output = output_kind::full_nonblocking_pipe;
    for (const int lines : {1, 30000}) {
        const run_result r = run_program(program, repeated("7\n", lines), options);
        EXPECT_EQ(r.out, primes(lines));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(primefilter, writes_up_to_its_output_file_size_limit_and_then_fails)
{
    const std::string all = primes(30000);
    run_options options;
    options.output = output_kind::limited_file;
    // The limit cuts a write short: the bytes before it go out, then the
    // next write fails. A limit the output just fits in is no failure.
    for (const std::size_t limit : {std::size_t{100000}, all.size() - 1, all.size()}) {
        options.file_size_limit = limit;
        const run_result r = run_program(program, repeated("7\n", 30000), options);
        EXPECT_EQ(r.out, all.substr(0, limit)) << limit;
        EXPECT_EQ(r.err, "") << limit;
        EXPECT_EQ(r.status, limit < all.size() ? 1 : 0) << limit;
    }
}

TEST(primefilter, waits_on_a_non_blocking_input)
{
    if (windows_programs)
        GTEST_SKIP() << "Windows has no non-blocking descriptors";
    run_options options;
    options.input = input_kind::nonblocking_pipe;
    options.trickle = 2;
    const run_result r = run_program(program, "2 3 4 5 7 -1", options);
    EXPECT_EQ(r.out, primes(4));
    EXPECT_EQ(r.status, 0);
}

// The descriptor layer where a call misbehaves as no real pipe can be made
// to: a write that takes one byte, a poll that fails. A failed poll is a
// failed read or write (status 1), not a descriptor ready; a short write is
// written on.
struct call_fault_case {
    const char* name;
    call_fault fault;
    input_kind input;
    output_kind output;
    std::string numbers;
    std::size_t trickle;
    int lines;   // the lines of the whole input
    int status;  // with 1, only a part of the lines may come out
};

const call_fault_case call_fault_cases[] = {
    {"short_write", call_fault::short_first_write, input_kind::pipe, output_kind::pipe, "7 7 -1", 0, 2, 0},
    {"failing_poll_on_a_non_blocking_input", call_fault::failing_poll, input_kind::nonblocking_pipe,
     output_kind::pipe, "2 3 4 5 7 -1", 2, 4, 1},
    {"failing_poll_on_a_full_non_blocking_output", call_fault::failing_poll, input_kind::pipe,
     output_kind::full_nonblocking_pipe, repeated("7\n", 30000), 0, 30000, 1},
};

class primefilter_call_fault : public testing::TestWithParam<call_fault_case> {};

TEST_P(primefilter_call_fault, ends_as_the_call_says)
{
    if (!has_call_shim)
        GTEST_SKIP() << "the child's calls can be broken only where it runs natively on Linux";
    const call_fault_case& c = GetParam();
    run_options options;
    options.fault = c.fault;
    options.watch_calls = true;
    options.input = c.input;
    options.output = c.output;
    options.trickle = c.trickle;
    const run_result r = run_program(program, c.numbers, options);
    const std::string all = primes(c.lines);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
    if (c.status == 0) {
        EXPECT_EQ(r.out, all);
    } else {
        EXPECT_EQ(r.out, all.substr(0, r.out.size())) << "what came out is the start of the lines";
    }
    if (c.fault == call_fault::short_first_write) {
        ASSERT_FALSE(r.writes.empty());
        EXPECT_EQ(r.writes.front(), 1) << "the short write happened";
    } else {
        EXPECT_GE(r.polls, 1u) << "a poll failed";
    }
}

void PrintTo(const call_fault_case& c, std::ostream* os) { print_case(c, os); }
INSTANTIATE_TEST_SUITE_P(calls, primefilter_call_fault, testing::ValuesIn(call_fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct failure_case {
    const char* name;
    input_kind input;
    output_kind output;
    const char* numbers;
    int status;
};

const failure_case failure_cases[] = {
    {"full_output_with_a_line", input_kind::pipe, output_kind::dev_full, "7 -1", 1},
    // The line for 7 is still held when -1 ends the run inside its block.
    {"full_output_with_a_line_held_to_the_end", input_kind::pipe, output_kind::dev_full, "7 -1\n", 1},
    {"full_output_with_nothing_to_write", input_kind::pipe, output_kind::dev_full, "8 -1", 0},
    {"closed_output_with_a_line", input_kind::pipe, output_kind::closed, "7 -1", 1},
    {"closed_output_with_nothing_to_write", input_kind::pipe, output_kind::closed, "8 9 -1", 0},
    {"directory_as_input", input_kind::directory, output_kind::pipe, "", 1},
    {"closed_input", input_kind::closed, output_kind::pipe, "", 1},
};

class primefilter_failure : public testing::TestWithParam<failure_case> {};

TEST_P(primefilter_failure, is_never_reported_as_success)
{
    const failure_case& c = GetParam();
    run_options options;
    options.input = c.input;
    options.output = c.output;
    const run_result r = run_program(program, c.numbers, options);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.status);
}

void PrintTo(const failure_case& c, std::ostream* os) { print_case(c, os); }
INSTANTIATE_TEST_SUITE_P(streams, primefilter_failure, testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(primefilter, ends_like_every_filter_when_its_reader_leaves)
{
    run_options options;
    options.endless = true;
    options.read_at_most = 7;
    const run_result killed = run_program(program, "7\n", options);
    // Windows has no SIGPIPE: there the closed pipe is a failed write.
    EXPECT_EQ(killed.status, windows_programs ? 1 : 128 + SIGPIPE);
    EXPECT_EQ(killed.out.substr(0, 7), "Prime\r\n") << "what the reader took came whole";
    EXPECT_EQ(killed.err, "");

    options.ignore_sigpipe = true;
    const run_result failed = run_program(program, "7\n", options);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out.substr(0, 7), "Prime\r\n");
    EXPECT_EQ(failed.err, "");
}

TEST(primefilter, stops_at_the_first_negative_number_of_an_endless_input)
{
    run_options options;
    options.endless = true;
    const run_result r = run_program(program, "7 11 -1 13\n", options);
    EXPECT_EQ(r.out, primes(2));
    EXPECT_EQ(r.status, 0);
}

// How much input the streaming test sends: 1024 MiB unless the environment
// asks for less (the sanitizer run and the emulated runs do).
std::size_t stream_bytes()
{
    const char* mib = std::getenv("NUMBERFILTERS_STREAM_MIB");
    return std::size_t{mib != nullptr ? std::strtoul(mib, nullptr, 10) : 1024} << 20;
}

TEST(primefilter, streams_a_gigabyte_through_in_constant_memory)
{
    // The numbers below 1000 (168 primes), over and over; the input then ends.
    std::string block;
    for (int round = 0; round < 16; ++round)
        for (int n = 0; n < 1000; ++n)
            block += std::to_string(n) + '\n';
    run_options options;
    options.endless = true;
    options.count_output_only = true;
    options.seconds = 300;

    options.send_at_most = block.size();
    const run_result small = run_program(program, block, options);

    const std::size_t blocks = (stream_bytes() + block.size() - 1) / block.size();
    options.send_at_most = blocks * block.size();
    const run_result large = run_program(program, block, options);
    EXPECT_EQ(large.status, 0);
    EXPECT_EQ(large.sent, blocks * block.size());
    EXPECT_EQ(large.out_bytes, blocks * 16 * 168 * 7) << "no line lost";
    EXPECT_EQ(large.err, "");
    // The memory a run needs does not grow with its input.
    EXPECT_LE(large.peak_rss_kib, small.peak_rss_kib + 1024);
    RecordProperty("peak_rss_kib", std::to_string(large.peak_rss_kib));
    std::printf("peak RSS for %zu MiB of input: %ld KiB (for one block: %ld KiB)\n", large.sent >> 20,
                large.peak_rss_kib, small.peak_rss_kib);
}

}  // namespace
