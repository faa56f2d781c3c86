// Micro-benchmarks of reading numbers out of text in memory, in ns per
// number: the block run's window reader and the number reader one number at
// a time, side by side, on W1-, W2- and W2-with-CR-LF-shaped text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "plain_numbers.h"
#include "scan_number.h"
#include "splitmix.h"

namespace {

constexpr int numbers_per_text = 1'000'000;

// numbers_per_text numbers uniform in [0, below), one per line.
std::string text_of(std::uint64_t below, const char* line_end)
{
    std::string text;
    std::uint64_t state = 1;
    for (int i = 0; i < numbers_per_text; ++i)
        text += std::to_string(((splitmix_next(state) >> 32) * below) >> 32) + line_end;
    return text;
}

const std::string w1_text = text_of(std::uint64_t{1} << 31, "\n");
const std::string w2_text = text_of(1000, "\n");
const std::string w2_crlf_text = text_of(1000, "\r\n");

void window_reader(benchmark::State& state, const std::string* text)
{
    static std::int32_t numbers[4096];
    for (auto _ : state) {
        const char* pos = text->data();
        const char* const end = pos + text->size();
        std::size_t read = 0;
        while (const std::size_t taken = take_plain_numbers(pos, end, numbers, 4096))
            read += taken;
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(numbers);
    }
    state.SetItemsProcessed(state.iterations() * numbers_per_text);
}

// The number reader, on text without carriage returns.
void number_reader(benchmark::State& state, const std::string* text)
{
    for (auto _ : state) {
        scan_state scan;
        const char* pos = text->data();
        const char* const end = pos + text->size();
        std::int32_t value = 0;
        std::uint32_t sum = 0;
        while (scan_number(scan, pos, end, value) == read_result::number)
            sum += static_cast<std::uint32_t>(value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * numbers_per_text);
}

}  // namespace

BENCHMARK_CAPTURE(window_reader, W1, &w1_text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(number_reader, W1, &w1_text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(window_reader, W2, &w2_text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(number_reader, W2, &w2_text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(window_reader, W2_crlf, &w2_crlf_text)->Unit(benchmark::kMillisecond);
