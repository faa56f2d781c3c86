// Micro-benchmark of the reader: the whole loop over W2's text in memory,
// with a test that accepts nothing, so only reading is measured.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "filter_loop.h"
#include "splitmix.h"

namespace {

// 10^6 numbers uniform in [0, 1000), one per line, then -1.
std::string w2_text()
{
    std::string text;
    std::uint64_t state = 1;
    for (int i = 0; i < 1'000'000; ++i)
        text += std::to_string(((splitmix_next(state) >> 32) * 1000) >> 32) + '\n';
    return text + "-1\n";
}

struct text_source {
    const std::string* text;
    std::size_t at;
};

std::ptrdiff_t read_text(void* context, char* buffer, std::size_t size)
{
    auto& source = *static_cast<text_source*>(context);
    const std::size_t n = std::min(size, source.text->size() - source.at);
    std::memcpy(buffer, source.text->data() + source.at, n);
    source.at += n;
    return static_cast<std::ptrdiff_t>(n);
}

bool discard(void*, const char*, std::size_t) { return true; }

bool accept_none(std::int32_t) { return false; }

void reader_w2(benchmark::State& state)
{
    const std::string text = w2_text();
    for (auto _ : state) {
        text_source source{&text, 0};
        benchmark::DoNotOptimize(run_filter_on(test_each<accept_none>, "x\n", byte_stream{read_text, discard, &source, false}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 1'000'001));
}

}  // namespace

BENCHMARK(reader_w2)->Unit(benchmark::kMillisecond);
