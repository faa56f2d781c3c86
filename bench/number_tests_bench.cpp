// Micro-benchmarks of the two number tests: small numbers, random 31-bit
// numbers, 2^31 - 1, and the most expensive number of each test; and the
// counts of small primes and small perfect numbers over the same small
// numbers, against loops of the one-number tests.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "count_small_perfect.h"
#include "count_small_primes.h"
#include "is_perfect.h"
#include "is_prime.h"
#include "skip_form.h"
#include "splitmix.h"

namespace {

constexpr std::size_t batch = 4096;

std::array<std::int32_t, batch> random_numbers(std::uint64_t below)
{
    std::array<std::int32_t, batch> numbers{};
    std::uint64_t state = 7;
    for (auto& n : numbers)
        n = static_cast<std::int32_t>(((splitmix_next(state) >> 32) * below) >> 32);
    return numbers;
}

using number_test = bool (*)(std::int32_t);

// Runs `test` over a batch of numbers per iteration; counts numbers.
void over_batch(benchmark::State& state, number_test test, const std::array<std::int32_t, batch>& numbers)
{
    for (auto _ : state)
        for (const std::int32_t n : numbers)
            benchmark::DoNotOptimize(test(n));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
}

using small_count = std::size_t (*)(const std::uint16_t*, std::size_t);

// Runs `count` over a batch of 16-bit numbers per iteration; counts numbers.
void count_batch(benchmark::State& state, small_count count, const std::array<std::uint16_t, batch>& numbers)
{
#ifdef NUMBERFILTERS_HAVE_AVX2
    if ((count == count_small_primes_avx2 || count == count_small_perfect_avx2) &&
        !has_every_feature(this_processor(), SMALL_COUNTS_AVX2_TARGET)) {
        skip_form(state, "this processor has no AVX2");
        return;
    }
#endif
#ifdef NUMBERFILTERS_HAVE_AVX512
    if ((count == count_small_primes_avx512 || count == count_small_perfect_avx512) &&
        processor_paths().small_counts != small_count_path::avx512) {
        skip_form(state, "this processor has no AVX-512 (F, BW and BITALG, with AVX2)");
        return;
    }
#endif
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers.data());
        benchmark::DoNotOptimize(count(numbers.data(), numbers.size()));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
}

void one_number(benchmark::State& state, number_test test, std::int32_t n)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(test(n));
    }
}

const auto small = random_numbers(1000);
const auto random31 = random_numbers(std::uint64_t{1} << 31);

// The small numbers as 16-bit numbers, for the counts.
const auto small16 = [] {
    std::array<std::uint16_t, batch> numbers{};
    for (std::size_t i = 0; i < batch; ++i)
        numbers[i] = static_cast<std::uint16_t>(small[i]);
    return numbers;
}();

// 2^31 - 1 is the largest prime below 2^31 and has the largest square root:
// no number costs is_prime more wheel turns.
constexpr std::int32_t largest = 2147483647;
// The first of the numbers that keep is_perfect factoring longest below 2^31
// (69 wheel turns; found by counting the turns of every number below 2^31):
// 2^9 * 4190231. The divisor sum of 2^9 is just under 2 * 2^9, so the bounds
// cannot rule out a sum of 2n until the candidates pass about 2^10, and the
// prime 4190231 leaves no factor to find before its square root, 2047.
constexpr std::int32_t perfect_worst = 2145398272;

}  // namespace

BENCHMARK_CAPTURE(over_batch, is_prime/small_below_1000, is_prime, small);
BENCHMARK_CAPTURE(count_batch, count_small_primes/small_below_1000, count_small_primes, small16);
#ifdef NUMBERFILTERS_HAVE_AVX512
BENCHMARK_CAPTURE(count_batch, count_small_primes_avx512/small_below_1000, count_small_primes_avx512, small16);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
BENCHMARK_CAPTURE(count_batch, count_small_primes_avx2/small_below_1000, count_small_primes_avx2, small16);
#endif
#ifdef NUMBERFILTERS_HAVE_128
BENCHMARK_CAPTURE(count_batch, count_small_primes_128/small_below_1000, count_small_primes_128, small16);
#endif
BENCHMARK_CAPTURE(count_batch, count_small_primes_portable/small_below_1000, count_small_primes_portable, small16);
BENCHMARK_CAPTURE(over_batch, is_prime/random_31_bit, is_prime, random31);
BENCHMARK_CAPTURE(one_number, is_prime/2147483647_worst, is_prime, largest)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(over_batch, is_perfect/small_below_1000, is_perfect, small);
BENCHMARK_CAPTURE(count_batch, count_small_perfect/small_below_1000, count_small_perfect, small16);
#ifdef NUMBERFILTERS_HAVE_AVX512
BENCHMARK_CAPTURE(count_batch, count_small_perfect_avx512/small_below_1000, count_small_perfect_avx512, small16);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
BENCHMARK_CAPTURE(count_batch, count_small_perfect_avx2/small_below_1000, count_small_perfect_avx2, small16);
#endif
#ifdef NUMBERFILTERS_HAVE_128
BENCHMARK_CAPTURE(count_batch, count_small_perfect_128/small_below_1000, count_small_perfect_128, small16);
#endif
BENCHMARK_CAPTURE(count_batch, count_small_perfect_portable/small_below_1000, count_small_perfect_portable,
                  small16);
BENCHMARK_CAPTURE(over_batch, is_perfect/random_31_bit, is_perfect, random31);
BENCHMARK_CAPTURE(one_number, is_perfect/2147483647, is_perfect, largest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(one_number, is_perfect/2145398272_worst, is_perfect, perfect_worst)->Unit(benchmark::kMicrosecond);
