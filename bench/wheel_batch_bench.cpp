// Micro-benchmarks of the batched trial division against is_prime one
// number at a time, in nanoseconds per number: the largest primes below
// 2^31 (W3's numbers, the longest trial division there is), and random
// 31-bit numbers with no divisor among 2 to 31, in batches of 4096 and
// smaller.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "is_prime.h"
#include "is_small_prime.h"
#include "skip_form.h"
#include "splitmix.h"
#include "wheel_batch.h"

namespace {

// Both lists below hold exactly this many numbers and so does the stack buffer in batched, so no
// Arg may be larger: neither the copy nor the loops check the size.
constexpr std::size_t batch = 4096;

// Walks down from 2^31 - 1, itself prime and so the first entry, until the list is full. Every n
// stays below 2^31, so the cast to a signed number keeps its value.
std::vector<std::uint32_t> largest_primes()
{
    std::vector<std::uint32_t> primes;
    for (std::uint32_t n = (1u << 31) - 1; primes.size() < batch; --n)
        if (is_prime(static_cast<std::int32_t>(n)))
            primes.push_back(n);
    return primes;
}

// Uniform in [37 * 37, 2^31), keeping those 2 to 31 do not divide: what the
// batch is handed after the small-number check.
std::vector<std::uint32_t> random_survivors()
{
    std::vector<std::uint32_t> numbers;
    std::uint64_t state = 7;
    while (numbers.size() < batch) {
        // The top 31 of 64 bits, so n is below 2^31.
        const auto n = static_cast<std::uint32_t>(splitmix_next(state) >> 33);
        // The batch relies on both conditions. A prime such as 7 would be struck by candidate 7,
        // itself; and as every candidate is odd, 4096 = 2^12 would meet no divisor and be counted
        // as prime.
        if (n >= small_prime_limit && !has_small_divisor(n))
            numbers.push_back(n);
    }
    return numbers;
}

// Built during static initialization, so making the lists is not part of any measured time.
const std::vector<std::uint32_t> w3 = largest_primes();
const std::vector<std::uint32_t> random31 = random_survivors();

using counter = std::size_t (*)(std::uint32_t*, std::size_t);

// What this processor lacks of the instructions of `count`, or nullptr
// where it has them all.
const char* missing_here([[maybe_unused]] counter count)
{
#ifdef NUMBERFILTERS_HAVE_AVX512
    if (count == count_large_primes_avx512 && processor_paths().wheel_batch != wheel_batch_path::avx512)
        return "this processor has no AVX-512 (F, with AVX2)";
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    if (count == count_large_primes_avx2 && !this_processor().avx2)
        return "this processor has no AVX2";
#endif
#ifdef NUMBERFILTERS_HAVE_128
    if (count == count_large_primes_128 && !this_processor().sse41 && !this_processor().asimd)
        return "this processor has neither SSE4.1 nor Advanced SIMD";
#endif
    return nullptr;
}

// The first state.range(0) numbers, copied into scratch for each call.
void batched(benchmark::State& state, counter count, const std::vector<std::uint32_t>& numbers)
{
    // Must come before the loop: calling a form whose instructions the processor lacks would end
    // the whole run.
    if (const char* missing = missing_here(count)) {
        skip_form(state, missing);
        return;
    }
    const auto size = static_cast<std::size_t>(state.range(0));
    std::uint32_t scratch[batch];
    for (auto _ : state) {
        // The count works in place, zeroing struck numbers and closing the gaps, so a second call
        // on the same buffer would see leftovers. The copy is inside the timed loop and part of
        // the result.
        std::copy_n(numbers.begin(), size, scratch);
        benchmark::DoNotOptimize(count(scratch, size));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void one_by_one(benchmark::State& state, const std::vector<std::uint32_t>& numbers)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::size_t primes = 0;
        // No copy is needed here, as is_prime takes its number by value; using the sum keeps the
        // calls from being optimized away.
        for (std::size_t i = 0; i < size; ++i)
            primes += is_prime(static_cast<std::int32_t>(numbers[i]));
        benchmark::DoNotOptimize(primes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

}  // namespace

BENCHMARK_CAPTURE(batched, count_large_primes/w3_largest_primes, count_large_primes, w3)->Arg(4096);
#ifdef NUMBERFILTERS_HAVE_AVX512
BENCHMARK_CAPTURE(batched, count_large_primes_avx512/w3_largest_primes, count_large_primes_avx512, w3)->Arg(4096);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
BENCHMARK_CAPTURE(batched, count_large_primes_avx2/w3_largest_primes, count_large_primes_avx2, w3)->Arg(4096);
#endif
#ifdef NUMBERFILTERS_HAVE_128
BENCHMARK_CAPTURE(batched, count_large_primes_128/w3_largest_primes, count_large_primes_128, w3)->Arg(4096);
#endif
BENCHMARK_CAPTURE(batched, count_large_primes_portable/w3_largest_primes, count_large_primes_portable, w3)->Arg(4096);
BENCHMARK_CAPTURE(one_by_one, is_prime/w3_largest_primes, w3)->Arg(4096);

BENCHMARK_CAPTURE(batched, count_large_primes/random_31_bit, count_large_primes, random31)
    ->Arg(64)->Arg(256)->Arg(512)->Arg(1024)->Arg(4096);
#ifdef NUMBERFILTERS_HAVE_AVX512
BENCHMARK_CAPTURE(batched, count_large_primes_avx512/random_31_bit, count_large_primes_avx512, random31)
    ->Arg(512)->Arg(4096);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
BENCHMARK_CAPTURE(batched, count_large_primes_avx2/random_31_bit, count_large_primes_avx2, random31)
    ->Arg(512)->Arg(4096);
#endif
#ifdef NUMBERFILTERS_HAVE_128
BENCHMARK_CAPTURE(batched, count_large_primes_128/random_31_bit, count_large_primes_128, random31)
    ->Arg(512)->Arg(4096);
#endif
BENCHMARK_CAPTURE(batched, count_large_primes_portable/random_31_bit, count_large_primes_portable, random31)
    ->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(one_by_one, is_prime/random_31_bit, random31)->Arg(4096);
