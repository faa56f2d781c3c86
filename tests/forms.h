// The tables of a stage's forms that its tests run over, with one rule for
// when a form runs: where this build compiles it (the cap of the vectors'
// width and the processor architecture, vector_widths.h) and this processor
// has every feature of the target it is compiled for (form_targets.h, as
// stage_paths.h asks of it), a 128-bit form on aarch64 wherever it has
// Advanced SIMD. Elsewhere the form's tests are skipped, saying why
// (skip_reason.h).
//
// A test's table is an array of tested_form, one row per form, each with
// what that test needs beside the form (its `extra`):
//
//   struct split_room { std::size_t slack; };
//   using split_form = tested_form<split_function, split_room>;
//   const split_form split_forms[] = {
//       {"split_by_size_avx2", FORM_AVX2(split_by_size_avx2), SPLIT_AVX2_TARGET, {split_slack_avx2}},
//       ...
//   };
//   class split : public form_test<split_form> {};
//   INSTANTIATE_TEST_SUITE_P(forms, split, testing::ValuesIn(split_forms), name_by_form());
//
// form_test skips each test where its form does not run here, and a case
// and a failure are named by the form.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "form_targets.h"
#include "processor_features.h"
#include "skip_reason.h"
#include "vector_widths.h"

// The function of a form of each width, or nullptr where this build leaves
// the form out (its function is then not even declared).
#ifdef NUMBERFILTERS_HAVE_128
#define FORM_128(function) function
#else
#define FORM_128(function) nullptr
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
#define FORM_AVX2(function) function
#else
#define FORM_AVX2(function) nullptr
#endif
#ifdef NUMBERFILTERS_HAVE_AVX512
#define FORM_AVX512(function) function
#else
#define FORM_AVX512(function) nullptr
#endif

// The target of the forms that need nothing beyond what every processor of
// the architecture has: the portable ones, the choice of path (which goes
// its own way), and the 128-bit forms that need only SSE2 on x86-64.
inline constexpr const char* no_target = "";

struct nothing_more {};

template <typename Function, typename Extra = nothing_more>
struct tested_form {
    const char* name;
    Function function;   // nullptr where this build leaves the form out
    const char* target;  // the features it is compiled for (form_targets.h)
    Extra extra{};       // what the test needs beside the form

    // A failure names the form, not the bytes of its row.
    friend void PrintTo(const tested_form& form, std::ostream* out) { *out << form.name; }
};

// Whether this build has the form and this processor runs it.
template <typename Form>
bool form_runs_here(const Form& form)
{
    if (form.function == nullptr)
        return false;
    // A target names x86-64 features; on aarch64 the only vector forms a
    // build has are the 128-bit ones, which Advanced SIMD runs.
    return has_every_feature(this_processor(), form.target) || this_processor().asimd;
}

// The fixture of a table's tests: each skipped, saying why, where its form
// does not run here.
template <typename Form>
class form_test : public testing::TestWithParam<Form> {
protected:
    void SetUp() override
    {
        if (!form_runs_here(this->GetParam()))
            GTEST_SKIP() << skip_reason(this->GetParam().name);
    }
};

// The name of each case of a table: its form's.
struct name_by_form {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};
