// Batched trial division over the wheel of 210 (wheel_210.h): the method
// shared by the portable and the vector steps, and the choice between them.
// The numbers of a batch go through the wheel's candidates together, a chunk
// of rows of eight at a time (wheel_batch_kernel.h); each candidate's
// inverse is made once per chunk for the whole batch, the chunk's candidates
// split into runs of one octave for the octave test, and both thrown away
// after it. Between chunks the numbers that are settled leave the batch:
// those a candidate divided, and those whose square root the chunks have
// passed.
#include "wheel_batch.h"

#include <bit>

#include "wheel_batch_kernel.h"

namespace {

// The first chunk is 3, 5, 7 and row 0 of the wheel (11 to 37), where most
// composite numbers leave the batch. After it, a chunk starting at row
// `first` takes min(first, longest_chunk) rows: 1, 2, 4, ..., 64, 64, ...,
// each at most twice the one before. Short chunks first, as most composite
// numbers that are left leave the batch at small candidates; then long ones,
// so that the inverses of a chunk pay for the pass over the batch and the
// compaction after it. A chunk may end within a turn of the wheel: the first
// turn's 48 candidates reach 211, and the numbers a candidate below 41
// divides, most of a batch of numbers uniform below 2^31, would pay for all
// of them. The last few numbers of a batch stay in it too, with no division
// per number (bench/RECORD.md, "The batched trial division's choices", has
// what finishing them with wheel_divisor measured).

// The steps of one form, portable or vector.
struct wheel_batch_steps {
    inverses_maker make_inverses;
    strike_kernel strike;
};

// Splits the chunk's candidates into runs of one octave each, runs[0,
// returned): a run ends where the next candidate has one bit more, that is
// where the candidates cross a power of two. The candidates are, in
// increasing order, the `before` values of `first_values` and then the eight
// of each of the wheel's rows [first, end). A row whose first and last
// candidates have as many bits lies in one octave and is taken whole.
std::size_t split_by_octave(const std::uint32_t* first_values, std::size_t before, std::uint32_t first,
                            std::uint32_t end, octave_run* runs)
{
    std::size_t run_count = 0;
    std::uint32_t index = 0;
    const auto add = [&](std::uint32_t d, std::uint32_t count) {
        if (run_count == 0 || runs[run_count - 1].threshold != octave_threshold(d))
            runs[run_count++] = {index, octave_threshold(d)};
        index += count;
        runs[run_count - 1].end = index;
    };
    for (std::size_t j = 0; j < before; ++j)
        add(first_values[j], 1);
    for (std::uint32_t row = first; row < end; ++row) {
        const std::uint32_t k = row_size * row;
        if (std::bit_width(wheel_210_candidate(k)) == std::bit_width(wheel_210_candidate(k + row_size - 1))) {
            add(wheel_210_candidate(k), row_size);
            continue;
        }
        for (std::uint32_t i = k; i < k + row_size; ++i)
            add(wheel_210_candidate(i), 1);
    }
    return run_count;
}

// The method with one form or the other of its steps. Write c(k) for the
// wheel's candidate k and b(E) = c(8E) for the first candidate of row E.
//
// Every candidate tried is below n. The first chunk's, 3 to 37, are below
// the caller's n >= 37 * 37. A number still in the batch when a later chunk
// starts at row F >= 1 has floor(sqrt(n)) >= b(F) (below, where numbers
// leave: the chunk before ended at row F), so n >= b(F)^2. The chunk's rows
// are F to at most 2F - 1, and its largest candidate, c(16F - 1), is at most
// b(F) + 10(8F - 1), as two candidates in a row differ by at most 10; and
// b(F) >= 8F + 11, so that is below 11 b(F), which is below b(F)^2 as
// b(F) >= b(1) = 41. Candidates past a number's square root may be tried,
// but none is n itself, so a candidate that divides n is a divisor between 3
// and n - 1, and n is composite.
//
// Why taking numbers out of the batch cannot change the count: each number
// is counted once, when it leaves, and its place in the batch plays no part.
// A number a candidate divided is composite, as above, and is not counted.
// A number that leaves after the chunk ending at row E with no candidate
// dividing it has n < b(E)^2, so floor(sqrt(n)) < b(E): every prime up to
// its square root is 3, 5, 7 or a candidate below b(E), one of c(0) to
// c(8E - 1) (the candidates are every number above 10 prime to 210, in
// increasing order), all of which it was tried against. This is is_prime's
// bound, floor(sqrt(n)), taken through c <= floor(sqrt(n)) exactly when
// c * c <= n for whole c, with no square root computed. Those numbers are
// counted. A composite n has a prime factor p <= sqrt(n), and p is odd (n
// is), so p is 3, 5, 7 or a prime above 7, prime to 210 and so a candidate:
// the counted numbers are the primes, and a number a candidate past its
// square root divides is composite and would not have been counted either
// way.
std::size_t count_with(wheel_batch_steps steps, std::uint32_t* numbers, std::size_t count)
{
    // On a cache line's start: left wherever the frame put it, the portable
    // form's loop over the batch ran W3 at 1.5 times the time on a Zen 5
    // (bench/RECORD.md, "The inverses on a cache line").
    alignas(64) std::uint32_t inverses[most_candidates];
    octave_run runs[most_runs];
    std::size_t primes = 0;
    for (std::uint32_t first = 0; count > 0;) {
        const std::uint32_t end = first == 0 ? 1 : first + (first < longest_chunk ? first : longest_chunk);
        // The first chunk's 3, 5 and 7 stand before its row.
        constexpr std::uint32_t three_to_seven[3] = {3, 5, 7};
        const std::size_t before = first == 0 ? 3 : 0;
        for (std::size_t j = 0; j < before; ++j)
            inverses[j] = inverse_mod_2_32(three_to_seven[j]);
        steps.make_inverses(first, end, inverses + before);
        const std::size_t run_count = split_by_octave(three_to_seven, before, first, end, runs);
        steps.strike(numbers, count, inverses, runs, run_count);

        // Every number left is below 2^31, so the batch empties after the
        // chunk that passes row 1323 (b(1323) = 46309 is at most sqrt(2^31),
        // b(1324) = 46349 is above it): the chunks end at rows 1, 2, 4, ...,
        // 64, 128, 192, ..., the last at 1344, below rows_below_2_16, so
        // every candidate is below 2^16. The square is taken in 64 bits all
        // the same. A struck number is 0, below any square, and leaves
        // uncounted.
        const std::uint64_t next = wheel_210_candidate(row_size * end);
        const std::uint64_t square = next * next;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t n = numbers[i];
            numbers[kept] = n;
            kept += n >= square;
            primes += n != 0 && n < square;
        }
        count = kept;
        first = end;
    }
    return primes;
}

}  // namespace

std::size_t count_large_primes_portable(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_portable, strike_divisible_portable}, numbers, count);
}

#ifdef NUMBERFILTERS_HAVE_128
std::size_t count_large_primes_128(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_128, strike_divisible_128}, numbers, count);
}
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
std::size_t count_large_primes_avx2(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_avx2, strike_divisible_avx2}, numbers, count);
}
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The inverses are made with AVX2, which every processor with AVX-512 has.
std::size_t count_large_primes_avx512(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_avx2, strike_divisible_avx512}, numbers, count);
}
#endif

std::size_t count_large_primes(std::uint32_t* numbers, std::size_t count)
{
    switch (processor_paths().wheel_batch) {
#ifdef NUMBERFILTERS_HAVE_AVX512
    case wheel_batch_path::avx512:
        return count_large_primes_avx512(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    case wheel_batch_path::avx2:
        return count_large_primes_avx2(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_128
    case wheel_batch_path::lanes_128:
        return count_large_primes_128(numbers, count);
#endif
    default:
        return count_large_primes_portable(numbers, count);
    }
}
