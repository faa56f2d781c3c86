// One end-to-end case for a built program: its input and the exact standard
// output and exit status it must give, with nothing on standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "case_name.h"
#include "filter.h"
#include "loop_model.h"
#include "run_program.h"

struct e2e_case {
    std::string input;
    std::string output;
    int status;
};

// What a failure says of its case: its input, and the status it expects.
inline void PrintTo(const e2e_case& c, std::ostream* os)
{
    print_case(c, os);
    *os << ", status " << c.status;
}

// `count` report lines as the programs write them: the text, then CR LF.
inline std::string report_lines(std::string_view text, int count)
{
    return repeated(std::string(text) + "\r\n", count);
}

// The case the loop model gives for `input`: a report line for each number
// it tests that `test` accepts, and its status.
inline e2e_case model_case(std::string input, bool (*test)(std::int32_t), std::string_view text)
{
    const model_run model = run_model(input);
    std::string output = model_output(model, test, std::string(text) + "\n");
    return {std::move(input), std::move(output), model.status};
}

inline void expect_run(const std::string& program, const e2e_case& c)
{
    const run_result r = run_program(program, c.input);
    EXPECT_EQ(r.out, c.output) << c.input;
    EXPECT_EQ(r.err, "") << c.input;
    EXPECT_EQ(r.status, c.status) << c.input;
}
