// The micro-benchmarks' main: Google Benchmark's own, except that in its
// table a benchmark of a form this build or processor lacks (skip_form.h)
// reads "skipped: this processor has no ..." instead of the library's
// "ERROR OCCURRED: '...'". Other output formats (--benchmark_format=csv or
// json, which bench/interleave reads) are the library's, unchanged.
#include <benchmark/benchmark.h>

#include <iomanip>
#include <string_view>

#include <unistd.h>

#include "skip_form.h"

namespace {

// The library's console table, with the skipped forms printed as such. (A
// reporter is the one hook Google Benchmark gives for its output.)
class console_with_skips : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

protected:
    void PrintRunData(const Run& run) override
    {
        if (!run.error_occurred || !std::string_view(run.error_message).starts_with(skipped_prefix)) {
            ConsoleReporter::PrintRunData(run);
            return;
        }
        GetOutputStream() << std::left << std::setw(static_cast<int>(name_field_width_)) << run.benchmark_name()
                          << ' ' << run.error_message << '\n';
    }
};

// Whether the command line asks for another format than the console table.
bool asks_another_format(int argc, char** argv)
{
    constexpr std::string_view flag = "--benchmark_format=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(flag) && argument.substr(flag.size()) != "console")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool another_format = asks_another_format(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (another_format) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        // Coloured on a terminal, as the library's own table is.
        console_with_skips reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                          : benchmark::ConsoleReporter::OO_None);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
