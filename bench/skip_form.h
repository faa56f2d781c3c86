// How a micro-benchmark of a form this build or processor lacks says so:
// skip_form(state, why) ends it before it runs, with a message that the
// micro-benchmarks' main (micro_bench_main.cpp) prints as "skipped: why"
// in the table, where another skip, a real error, still reads as one.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

// The start of the message of every such skip.
inline constexpr std::string_view skipped_prefix = "skipped: ";

inline void skip_form(benchmark::State& state, std::string_view why)
{
    // Google Benchmark 1.7 has no skip but an error (SkipWithError, which
    // copies the message); 1.8's SkipWithMessage would say the same.
    state.SkipWithError((std::string(skipped_prefix) += why).c_str());
}
