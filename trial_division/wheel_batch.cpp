// Batched trial division over the wheel: the method shared by the portable
// and the vector steps, and the choice between them. The numbers of a batch
// go through the wheel's turns together, a chunk of turns at a time; each
// candidate's inverse is made once per chunk for the whole batch, the
// chunk's candidates split into runs of one octave for the octave test
// (wheel_batch_kernel.h), and both thrown away after it. Between chunks the
// numbers that are settled leave the batch: those a candidate divided, and
// those whose square root the chunks have passed.
#include "wheel_batch.h"

#include <bit>

#include "wheel_batch_kernel.h"
#include "wheel_divisor.h"

namespace {

// The first chunk is 3, 5 and turn 0 of the wheel (7 to 31), where most
// composite numbers leave the batch. After it, a chunk starting at turn
// `first` takes min(first, longest_chunk) turns: 1, 2, 4, ..., 64, 64, ...,
// each at most twice the one before. Short chunks first, as most composite
// numbers that are left leave the batch at small candidates; then
// long ones, so that the inverses of a chunk pay for the pass over the batch and
// the compaction after it. (Finishing the last few numbers of a batch with the
// divider wheel instead, wheel_divisor, was measured: it halves the time of
// batches of 64 numbers and changes nothing measurable from 512 numbers up,
// where batching pays, so the method keeps no division per number.)

// The steps of one form, portable or vector.
struct wheel_batch_steps {
    inverses_maker make_inverses;
    strike_kernel strike;
};

// Splits the chunk's candidates into runs of one octave each, runs[0,
// returned): a run ends where the next candidate has one bit more, that is
// where the candidates cross a power of two. The candidates are, in
// increasing order, the `before` values of `first_values` and then the eight
// of each of the wheel's turns [first, end). A turn whose first and last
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
    for (std::uint32_t turn = first; turn < end; ++turn) {
        if (std::bit_width(30 * turn + wheel_offsets[0]) == std::bit_width(30 * turn + wheel_offsets[7])) {
            add(30 * turn + wheel_offsets[0], 8);
            continue;
        }
        for (const std::uint32_t offset : wheel_offsets)
            add(30 * turn + offset, 1);
    }
    return run_count;
}

// The method with one form or the other of its steps.
//
// Every candidate tried is below n. The first chunk's are at most 31, below
// the caller's n >= 37 * 37. A number still in the batch when a later chunk
// starts at turn T >= 1 has floor(sqrt(n)) >= 30T + 7 (below, where numbers
// leave; for T = 1 it is the caller's n >= 37 * 37), so n >= (30T + 7)^2.
// The chunk's turns are T to at most 2T - 1, and its largest candidate, at
// most 30(2T - 1) + 31 = 60T + 1, is below (30T + 7)^2. Candidates past a
// number's square root may be tried, but none is n itself, so a candidate
// that divides n is a divisor between 3 and n - 1, and n is composite.
//
// Why taking numbers out of the batch cannot change the count: each number
// is counted once, when it leaves, and its place in the batch plays no part.
// A number a candidate divided is composite, as above, and is not counted.
// A number that leaves after the chunk ending at turn E with no candidate
// dividing it has n < (30E + 7)^2, so floor(sqrt(n)) < 30E + 7: every
// candidate up to its square root lies in 3, 5 and turns 0 to E - 1, all of
// which it was tried against. This is is_prime's bound, floor(sqrt(n)),
// taken through c <= floor(sqrt(n)) exactly when c * c <= n for whole c,
// with no square root computed. Those numbers are counted. A composite n has
// a prime factor p <= sqrt(n), and p is odd (n is), so p is 3, 5 or prime to
// 30, and so a candidate: the counted numbers are the primes, and a number a
// candidate past its square root divides is composite and would not have
// been counted either way.
std::size_t count_with(wheel_batch_steps steps, std::uint32_t* numbers, std::size_t count)
{
    std::uint32_t inverses[most_candidates];
    octave_run runs[most_runs];
    std::size_t primes = 0;
    for (std::uint32_t first = 0; count > 0;) {
        const std::uint32_t end = first == 0 ? 1 : first + (first < longest_chunk ? first : longest_chunk);
        // The first chunk's 3 and 5 stand before its turn.
        constexpr std::uint32_t three_and_five[2] = {3, 5};
        const std::size_t before = first == 0 ? 2 : 0;
        for (std::size_t j = 0; j < before; ++j)
            inverses[j] = inverse_mod_2_32(three_and_five[j]);
        steps.make_inverses(first, end, inverses + before);
        const std::size_t run_count = split_by_octave(three_and_five, before, first, end, runs);
        steps.strike(numbers, count, inverses, runs, run_count);

        // Every number left is below 2^31, so the batch empties once the
        // chunks pass turn 1545 (30 * 1545 + 7 > sqrt(2^31)); the square is
        // taken in 64 bits all the same. A struck number is 0, below any
        // square, and leaves uncounted.
        const std::uint64_t next = 30 * std::uint64_t{end} + 7;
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

std::size_t count_without_wheel_divisor_portable(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_portable, strike_divisible_portable}, numbers, count);
}

#ifdef NUMBERFILTERS_HAVE_128
std::size_t count_without_wheel_divisor_128(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_128, strike_divisible_128}, numbers, count);
}
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
std::size_t count_without_wheel_divisor_avx2(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_avx2, strike_divisible_avx2}, numbers, count);
}
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The inverses are made with AVX2, which every processor with AVX-512 has.
std::size_t count_without_wheel_divisor_avx512(std::uint32_t* numbers, std::size_t count)
{
    return count_with({make_wheel_inverses_avx2, strike_divisible_avx512}, numbers, count);
}
#endif

std::size_t count_without_wheel_divisor(std::uint32_t* numbers, std::size_t count)
{
    switch (processor_paths().batch) {
#ifdef NUMBERFILTERS_HAVE_AVX512
    case batch_path::avx512:
        return count_without_wheel_divisor_avx512(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    case batch_path::avx2:
        return count_without_wheel_divisor_avx2(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_128
    case batch_path::lanes_128:
        return count_without_wheel_divisor_128(numbers, count);
#endif
    default:
        return count_without_wheel_divisor_portable(numbers, count);
    }
}
