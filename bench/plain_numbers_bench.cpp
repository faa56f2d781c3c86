// Micro-benchmarks of reading numbers out of text in memory, in ns per
// number: the block run's reader in each of its forms (the one this
// processor takes, then AVX-512 with its fixed strides and its long
// numbers' stride by itself, AVX2 with and without its fixed strides and
// its long numbers' stride by itself, 128-bit with and without its fixed
// stride, and portable, where the build and processor have them) and the
// number reader one number at a time, side by side, on W1-, W2-,
// W2-with-CR-LF- and W3-shaped text, W1 with short numbers among its long
// ones, and W2 with a five-digit number now and then (a long numbers'
// stride by itself leaves a text's last blocks unread).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "plain_numbers.h"
#include "scan_number.h"
#include "skip_form.h"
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

// numbers_per_text numbers uniform in [2^31 - 10^7, 2^31), one per line: the
// shape of W3 (the largest primes below 2^31), ten digits each.
std::string w3_shaped_text()
{
    std::string text;
    std::uint64_t state = 1;
    for (int i = 0; i < numbers_per_text; ++i)
        text += std::to_string((std::uint64_t{1} << 31) - 1 - (((splitmix_next(state) >> 32) * 10'000'000) >> 32)) + '\n';
    return text;
}

const std::string w3_text = w3_shaped_text();

// W1's numbers with one in three below 1000 instead: blocks of long numbers
// with now and then more numbers than the long numbers' stride holds.
std::string w1_mixed_text()
{
    std::string text;
    std::uint64_t state = 1;
    for (int i = 0; i < numbers_per_text; ++i) {
        const std::uint64_t below = i % 3 == 0 ? 1000 : std::uint64_t{1} << 31;
        text += std::to_string(((splitmix_next(state) >> 32) * below) >> 32) + '\n';
    }
    return text;
}

const std::string w1_mixed = w1_mixed_text();

// W2's numbers with one in 64 of five digits instead: blocks of short
// numbers that neither stride takes now and then.
std::string w2_mixed_text()
{
    std::string text;
    std::uint64_t state = 1;
    for (int i = 0; i < numbers_per_text; ++i) {
        const std::uint64_t value = ((splitmix_next(state) >> 32) * 1000) >> 32;
        text += std::to_string(i % 64 == 0 ? 10000 + value : value) + '\n';
    }
    return text;
}

const std::string w2_mixed = w2_mixed_text();

using take_function = std::size_t (*)(const char*&, const char*, std::int32_t*, std::size_t);

void window_reader(benchmark::State& state, take_function take, const std::string* text)
{
    static std::int32_t numbers[4096];
    for (auto _ : state) {
        const char* pos = text->data();
        const char* const end = pos + text->size();
        std::size_t read = 0;
        while (const std::size_t taken = take(pos, end, numbers, 4096))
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

// Each form on each text, the form this processor takes first.
void register_forms()
{
    struct form {
        const char* name;
        take_function take;
        const char* missing;  // what this processor lacks of its instructions, if anything
    };
    const form forms[] = {
        {"take_plain_numbers", take_plain_numbers, nullptr},
#ifdef NUMBERFILTERS_HAVE_AVX512
        {"take_stride_then_window_avx512", take_stride_then_window_avx512,
         processor_paths().reader == reader_path::avx512
             ? nullptr
             : "this processor has no AVX-512 (F, BW, VL, VBMI and VBMI2, with AVX2, BMI1 and POPCNT)"},
        {"take_long_at_stride_avx512", take_long_at_stride_avx512,
         processor_paths().reader == reader_path::avx512
             ? nullptr
             : "this processor has no AVX-512 (F, BW, VL, VBMI and VBMI2, with AVX2, BMI1 and POPCNT)"},
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
        {"take_stride_then_window_avx2", take_stride_then_window_avx2,
         has_every_feature(this_processor(), READER_AVX2_TARGET) ? nullptr
                                                                  : "this processor has no AVX2 with BMI1 and POPCNT"},
        {"take_long_at_stride_avx2", take_long_at_stride_avx2,
         has_every_feature(this_processor(), READER_AVX2_TARGET) ? nullptr
                                                                  : "this processor has no AVX2 with BMI1 and POPCNT"},
        {"take_by_window_avx2", take_by_window_avx2,
         has_every_feature(this_processor(), READER_AVX2_TARGET) ? nullptr
                                                                  : "this processor has no AVX2 with BMI1 and POPCNT"},
#endif
#ifdef NUMBERFILTERS_HAVE_128
        {"take_stride_then_window_128", take_stride_then_window_128,
         this_processor().asimd || has_every_feature(this_processor(), READER_STRIDE_128_TARGET)
             ? nullptr
             : "this processor has no SSSE3"},
        {"take_by_window_128", take_by_window_128, nullptr},
#endif
        {"take_by_window_portable", take_by_window_portable, nullptr},
    };
    const std::pair<const char*, const std::string*> texts[] = {{"W1", &w1_text}, {"W2", &w2_text}, {"W2_crlf", &w2_crlf_text}, {"W3", &w3_text}, {"W1_mixed", &w1_mixed}, {"W2_mixed", &w2_mixed}};
    for (const auto& [text_name, text] : texts) {
        for (const form& f : forms) {
            const std::string name = std::string(f.name) + "/" + text_name;
            if (f.missing == nullptr)
                benchmark::RegisterBenchmark(name.c_str(), window_reader, f.take, text)->Unit(benchmark::kMillisecond);
            else
                benchmark::RegisterBenchmark(name.c_str(), [why = f.missing](benchmark::State& state) {
                    skip_form(state, why);
                });
        }
        if (std::string_view(text_name) != "W2_crlf")
            benchmark::RegisterBenchmark((std::string("number_reader/") + text_name).c_str(), number_reader, text)
                ->Unit(benchmark::kMillisecond);
    }
}

const int registered = (register_forms(), 0);

}  // namespace
