// The README's behaviour table, row by row, through both built programs:
// each row's primefilter input, and perfectfilter's input of the same shape
// with perfect numbers in place of the primes. Every platform's build runs
// it, so the bytes and statuses are the same on each.
#include <gtest/gtest.h>

#include <string>

#include "e2e_case.h"
#include "run_program.h"

namespace {

struct behaviour_row {
    const char* name;
    const char* prime_input;
    int primes;
    const char* perfect_input;
    int perfects;
    int status;
};

const behaviour_row rows[] = {
    {"white_space_separates", "2 3 4 5 -1", 3, "6 28 12 496 -1", 3, 0},
    {"tab_vertical_tab_form_feed", "2\t3\v5\f7 -1", 4, "6\t28\v496\f8128 -1", 4, 0},
    {"carriage_returns_dropped", "7\r\n11\r\n-1\r\n", 2, "6\r\n28\r\n-1\r\n", 2, 0},
    {"carriage_return_between_digits", "1\r3 -1", 1, "2\r8 -1", 1, 0},
    {"sign_and_leading_zeros", "+7 007 -1", 2, "+6 006 -1", 2, 0},
    {"lone_sign_tests_again", "7 - 5 -1", 3, "6 - 28 -1", 3, 0},
    {"sign_at_the_end_of_input", "7 -", 1, "6 -", 1, 0},
    {"negative_ends_the_run", "7 -1 11", 1, "6 -1 28", 1, 0},
    {"end_of_input_ends_the_run", "7", 1, "6", 1, 0},
    {"ctrl_z_ends_the_input", "7\x1a 11 -1", 1, "6\x1a 28 -1", 1, 0},
    {"values_wrap", "4294967299 -1", 1, "4294967302 -1", 1, 0},
    {"past_2_31_negative", "2147483648 7", 0, "2147483648 6", 0, 0},
    {"stuck_character", "7 x 5 -1", 1, "6 x 28 -1", 1, 1},
    {"sign_then_stuck_character", "7 -x", 2, "6 -x", 2, 1},
};

class behaviour_table : public testing::TestWithParam<behaviour_row> {};

TEST_P(behaviour_table, both_programs_give_the_row)
{
    const behaviour_row& row = GetParam();
    expect_run(PRIMEFILTER_PATH, {row.prime_input, report_lines("Prime", row.primes), row.status});
    expect_run(PERFECTFILTER_PATH, {row.perfect_input, report_lines("Perfect", row.perfects), row.status});
}

void PrintTo(const behaviour_row& c, std::ostream* os) { print_case(c, os); }
INSTANTIATE_TEST_SUITE_P(readme, behaviour_table, testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
