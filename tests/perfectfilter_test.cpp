// perfectfilter end to end: its own answers, and enough of the shared loop
// to show it runs the same one as primefilter.
#include <gtest/gtest.h>

#include <string>

#include "e2e_case.h"
#include "is_perfect.h"
#include "run_program.h"

namespace {

const std::string program = PERFECTFILTER_PATH;

std::string perfects(int count)
{
    return report_lines("Perfect", count);
}

const e2e_case e2e_cases[] = {
    {"1 6 28 496 8128 -1", perfects(5), 0},
    {"6 6 -1", perfects(2), 0},
    {"0 2 12 -1", "", 0},
    {"33550336 33550335 -1", perfects(1), 0},
    // A failed first read tests the starting value 1.
    {"- 6 -1", perfects(2), 0},
    // The shared loop: line ends, wrapping values, the end of input, a stuck read.
    {"6\r\n28\r\n-1\r\n", perfects(2), 0},
    {"4294967302 -1", perfects(1), 0},
    {"28", perfects(1), 0},
    {"6 x 28 -1", perfects(1), 1},
};

class perfectfilter_run : public testing::TestWithParam<e2e_case> {};

TEST_P(perfectfilter_run, writes_exact_bytes_and_status)
{
    expect_run(program, GetParam());
}

INSTANTIATE_TEST_SUITE_P(inputs, perfectfilter_run, testing::ValuesIn(e2e_cases), name_by_input{});

TEST(perfectfilter, writes_what_the_loop_model_gives_across_its_output_buffer)
{
    // Lines from the general path leave the buffer a few bytes short of
    // full, then the block run takes over.
    expect_run(program, model_case(repeated("+6 ", 7281) + "6 28 496 -1\n", is_perfect, "Perfect"));
}

// Whole batches of one kind, as long inputs of one number hand them to the
// counts: every number small, every one large and odd, every one large and
// even (a perfect number among them); three batches and a few numbers more,
// so that each of the counts' arrays is filled to the end.
TEST(perfectfilter, counts_whole_batches_of_one_kind)
{
    for (const char* number : {"6 ", "28\n", "2147483647 ", "1073741823\n", "33550336 ", "2147483646\n"})
        expect_run(program, model_case(repeated(number, 3 * 4096 + 5) + "-1\n", is_perfect, "Perfect"));
}

TEST(perfectfilter, fails_on_a_full_output)
{
    run_options options;
    options.output = output_kind::dev_full;
    const run_result r = run_program(program, "6 -1", options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
