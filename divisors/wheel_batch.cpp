// Batched trial division over the wheel: the method shared by the portable
// and the vector step, and the choice between them. The numbers of a batch
// go through the wheel's turns together, a chunk of turns at a time; each
// candidate's divisibility test is made once per chunk for the whole batch
// and thrown away after it. Between chunks the numbers that are settled
// leave the batch: those a candidate divided, and those whose square root
// the chunks have passed.
#include "wheel_batch.h"

#include "wheel_batch_kernel.h"
#include "wheel_divisor.h"

namespace {

// The first chunk is 3, 5 and turn 0 of the wheel (7 to 31), where most
// composite numbers leave the batch. After it, a chunk starting at turn
// `first` takes min(first, longest_chunk) turns: 1, 2, 4, ..., 64, 64, ...,
// each at most twice the one before. Short chunks first, as most composite
// numbers that are left leave the batch at small candidates; then
// long ones, so that the tests of a chunk pay for the pass over the batch and
// the compaction after it. (Finishing the last few numbers of a batch with the
// divider wheel instead, wheel_divisor, was measured: it halves the time of
// batches of 64 numbers and changes nothing measurable from 512 numbers up,
// where batching pays, so the method keeps no division per number.)

// d's inverse modulo 2^32, for odd d, by Newton's iteration. x = d is right
// to 3 bits, as d * d = 1 (mod 8) for every odd d (d = 2k + 1 gives
// d * d = 4k(k + 1) + 1, and k(k + 1) is even). If d * x = 1 + e (mod 2^32)
// with e a multiple of 2^j, then d * x * (2 - d * x) = (1 + e)(1 - e) =
// 1 - e^2, and e^2 is a multiple of 2^2j: each step doubles the bits, 3, 6,
// 12, 24, 48, so four steps reach all 32. The arithmetic wraps modulo 2^32
// in unsigned integers, which is the point. Made for each candidate of each
// chunk as it comes, and not kept.
std::uint32_t inverse_mod_2_32(std::uint32_t d)
{
    std::uint32_t x = d;
    for (int step = 0; step < 4; ++step)
        x *= 2 - d * x;
    return x;
}

// The test of candidate d is exact for every n < 2^32. Every candidate is
// odd: 3, 5, and 30t + offset, as 30t is even and every offset of the wheel
// is odd; so d has an inverse modulo 2^32. limit = floor((2^32 - 1) / d) is a plain
// 32-bit division, exact as integer division is; the multiples of d below
// 2^32 are d * k for k = 0 to limit. Multiplying by the inverse modulo 2^32
// sends d * k to k, so every multiple lands in [0, limit]; and as
// multiplying by an invertible number is a one-to-one map of [0, 2^32) onto
// itself, those limit + 1 multiples fill [0, limit] and no other number
// lands there. So n * inverse (mod 2^32) <= limit exactly when d divides n.
divisibility_test test_of(std::uint32_t d)
{
    return {inverse_mod_2_32(d), UINT32_MAX / d};
}

// The method with one step or the other.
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
std::size_t count_with(strike_kernel strike, std::uint32_t* numbers, std::size_t count)
{
    divisibility_test tests[most_candidates];
    std::size_t primes = 0;
    for (std::uint32_t first = 0; count > 0;) {
        const std::uint32_t end = first == 0 ? 1 : first + (first < longest_chunk ? first : longest_chunk);
        std::size_t candidates = 0;
        if (first == 0) {
            tests[candidates++] = test_of(3);
            tests[candidates++] = test_of(5);
        }
        for (std::uint32_t turn = first; turn < end; ++turn)
            for (const std::uint32_t offset : wheel_offsets)
                tests[candidates++] = test_of(30 * turn + offset);
        strike(numbers, count, tests, candidates);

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
    return count_with(strike_divisible_portable, numbers, count);
}

#ifdef NUMBERFILTERS_HAVE_AVX2
std::size_t count_without_wheel_divisor_avx2(std::uint32_t* numbers, std::size_t count)
{
    return count_with(strike_divisible_avx2, numbers, count);
}
#endif

std::size_t count_without_wheel_divisor(std::uint32_t* numbers, std::size_t count)
{
#ifdef NUMBERFILTERS_HAVE_AVX2
    if (processor_wheel_path() == wheel_path::avx2_fma)
        return count_without_wheel_divisor_avx2(numbers, count);
#endif
    return count_without_wheel_divisor_portable(numbers, count);
}
