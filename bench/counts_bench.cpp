// Micro-benchmarks of the programs' counts over a batch, as the loop hands
// them over, against loops of the tests of one number, in ns per number: on
// arrays shaped like the workloads of bench/run (W1: uniform in [0, 2^31);
// W2: uniform in [0, 1000); W3: the largest primes below 2^31), 4096 numbers
// a batch; perfectfilter's count of large numbers and the split of a batch by
// size, each in every form side by side (the small-number counts are in
// number_tests_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "count_perfect.h"
#include "count_primes.h"
#include "is_small_prime.h"
#include "small_divisor_sum.h"
#include "count_large_perfect.h"
#include "filter.h"
#include "is_perfect.h"
#include "is_prime.h"
#include "skip_form.h"
#include "split_by_size.h"
#include "splitmix.h"

namespace {

constexpr std::size_t batch = 4096;

std::vector<std::int32_t> uniform_below(std::uint64_t below)
{
    std::vector<std::int32_t> numbers(batch);
    std::uint64_t state = 11;
    for (auto& n : numbers)
        n = static_cast<std::int32_t>(((splitmix_next(state) >> 32) * below) >> 32);
    return numbers;
}

std::vector<std::int32_t> largest_primes()
{
    std::vector<std::int32_t> primes;
    for (std::int32_t n = 2147483647; primes.size() < batch; --n)
        if (is_prime(n))
            primes.push_back(n);
    return primes;
}

const std::vector<std::int32_t> w1 = uniform_below(std::uint64_t{1} << 31);
const std::vector<std::int32_t> w2 = uniform_below(1000);
const std::vector<std::int32_t> w3 = largest_primes();

using count_function = std::size_t (*)(const std::int32_t*, std::size_t);

void count(benchmark::State& state, count_function counter, const std::vector<std::int32_t>* numbers)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(counter(numbers->data(), numbers->size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers->size()));
}

// perfectfilter's count of the large numbers of W1's batch (those from
// 1024 up, all but a few) in each form, copied into scratch for each call;
// and the same over 64 different batches of W1 in turn (W1_fresh), as the
// program meets them: over one batch again and again, the processor's
// branch prediction learns much of the batch, and the forms whose loops
// end where the data says look faster than they are.
std::vector<std::uint32_t> large_of(const std::vector<std::int32_t>& numbers)
{
    std::vector<std::uint32_t> large;
    for (const std::int32_t n : numbers)
        if (n >= 1024)
            large.push_back(static_cast<std::uint32_t>(n));
    return large;
}

const std::vector<std::uint32_t> w1_large = large_of(w1);

const std::vector<std::vector<std::uint32_t>> w1_large_batches = [] {
    std::vector<std::vector<std::uint32_t>> batches;
    std::uint64_t state = 12;
    for (int b = 0; b < 64; ++b) {
        std::vector<std::int32_t> numbers(batch);
        for (auto& n : numbers)
            n = static_cast<std::int32_t>((splitmix_next(state) >> 32) >> 1);
        batches.push_back(large_of(numbers));
    }
    return batches;
}();

using large_count_function = std::size_t (*)(std::uint32_t*, std::size_t);

bool skipped_here([[maybe_unused]] benchmark::State& state, [[maybe_unused]] large_count_function counter)
{
#ifdef NUMBERFILTERS_HAVE_AVX512
    if (counter == count_large_perfect_avx512 && processor_paths().first_check != first_check_path::avx512) {
        skip_form(state, "this processor has no AVX-512 (F, VL, DQ and CD, with AVX2)");
        return true;
    }
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    if (counter == count_large_perfect_avx2 &&
        !has_every_feature(this_processor(), FIRST_CHECK_AVX2_TARGET)) {
        skip_form(state, "this processor has no AVX2");
        return true;
    }
#endif
#ifdef NUMBERFILTERS_HAVE_128
    if (counter == count_large_perfect_128 && !has_every_feature(this_processor(), LANES_128_TARGET) &&
        !this_processor().asimd) {
        skip_form(state, "this processor has no SSE4.1");
        return true;
    }
#endif
    return false;
}

void count_large(benchmark::State& state, large_count_function counter)
{
    if (skipped_here(state, counter))
        return;
    std::vector<std::uint32_t> scratch(w1_large.size());
    for (auto _ : state) {
        scratch = w1_large;
        benchmark::DoNotOptimize(counter(scratch.data(), scratch.size()));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w1_large.size()));
}

void count_large_fresh(benchmark::State& state, large_count_function counter)
{
    if (skipped_here(state, counter))
        return;
    std::vector<std::uint32_t> scratch(batch);
    std::size_t next = 0;
    std::int64_t items = 0;
    for (auto _ : state) {
        const std::vector<std::uint32_t>& numbers = w1_large_batches[next++ % w1_large_batches.size()];
        scratch = numbers;
        benchmark::DoNotOptimize(counter(scratch.data(), scratch.size()));
        items += static_cast<std::int64_t>(numbers.size());
    }
    state.SetItemsProcessed(items);
}

// The split of W1's and W2's batches in each form, as primefilter asks it
// (below 37 * 37, the large ones odd only) and as perfectfilter does
// (below 1024, all of the large ones).
using split_function = split_sizes (*)(const std::int32_t*, std::size_t, std::uint32_t, bool, std::uint16_t*,
                                       std::uint32_t*);

void split(benchmark::State& state, split_function splitter, bool can_run, const std::vector<std::int32_t>* numbers,
           std::uint32_t limit, bool odd_only)
{
    if (!can_run) {
        skip_form(state, "this processor has no such form");
        return;
    }
    std::vector<std::uint16_t> small(numbers->size() + split_slack);
    std::vector<std::uint32_t> large(numbers->size() + split_slack);
    for (auto _ : state) {
        const split_sizes sizes = splitter(numbers->data(), numbers->size(), limit, odd_only, small.data(), large.data());
        benchmark::DoNotOptimize(sizes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers->size()));
}

#ifdef NUMBERFILTERS_HAVE_AVX2
const bool has_avx2_split = has_every_feature(this_processor(), SPLIT_AVX2_TARGET);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX512
const bool has_avx512_split = processor_paths().split == split_path::avx512;
#endif

}  // namespace

#define SPLIT_FORM(form, can_run)                                                                                \
    BENCHMARK_CAPTURE(split, form/primes/W1, form, can_run, &w1, small_prime_limit, true);                   \
    BENCHMARK_CAPTURE(split, form/primes/W2, form, can_run, &w2, small_prime_limit, true);                   \
    BENCHMARK_CAPTURE(split, form/perfect/W1, form, can_run, &w1, small_divisor_sum_limit, false);           \
    BENCHMARK_CAPTURE(split, form/perfect/W2, form, can_run, &w2, small_divisor_sum_limit, false)
SPLIT_FORM(split_by_size, true);
SPLIT_FORM(split_by_size_portable, true);
#ifdef NUMBERFILTERS_HAVE_128
SPLIT_FORM(split_by_size_128, this_processor().sse41 || this_processor().asimd);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
SPLIT_FORM(split_by_size_avx2, has_avx2_split);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX512
SPLIT_FORM(split_by_size_avx512, has_avx512_split);
#endif

BENCHMARK_CAPTURE(count_large, count_large_perfect/W1, count_large_perfect);
BENCHMARK_CAPTURE(count_large_fresh, count_large_perfect/W1_fresh, count_large_perfect);
#ifdef NUMBERFILTERS_HAVE_AVX512
BENCHMARK_CAPTURE(count_large, count_large_perfect_avx512/W1, count_large_perfect_avx512);
BENCHMARK_CAPTURE(count_large_fresh, count_large_perfect_avx512/W1_fresh, count_large_perfect_avx512);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
BENCHMARK_CAPTURE(count_large, count_large_perfect_avx2/W1, count_large_perfect_avx2);
BENCHMARK_CAPTURE(count_large_fresh, count_large_perfect_avx2/W1_fresh, count_large_perfect_avx2);
#endif
#ifdef NUMBERFILTERS_HAVE_128
BENCHMARK_CAPTURE(count_large, count_large_perfect_128/W1, count_large_perfect_128);
BENCHMARK_CAPTURE(count_large_fresh, count_large_perfect_128/W1_fresh, count_large_perfect_128);
#endif
BENCHMARK_CAPTURE(count_large, count_large_perfect_portable/W1, count_large_perfect_portable);
BENCHMARK_CAPTURE(count_large_fresh, count_large_perfect_portable/W1_fresh, count_large_perfect_portable);

BENCHMARK_CAPTURE(count, count_primes/W1, count_primes, &w1);
BENCHMARK_CAPTURE(count, is_prime_each/W1, count_each<is_prime>, &w1);
BENCHMARK_CAPTURE(count, count_primes/W2, count_primes, &w2);
BENCHMARK_CAPTURE(count, is_prime_each/W2, count_each<is_prime>, &w2);
BENCHMARK_CAPTURE(count, count_primes/W3, count_primes, &w3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(count, is_prime_each/W3, count_each<is_prime>, &w3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(count, count_perfect/W1, count_perfect, &w1);
BENCHMARK_CAPTURE(count, is_perfect_each/W1, count_each<is_perfect>, &w1);
BENCHMARK_CAPTURE(count, count_perfect/W2, count_perfect, &w2);
BENCHMARK_CAPTURE(count, is_perfect_each/W2, count_each<is_perfect>, &w2);
