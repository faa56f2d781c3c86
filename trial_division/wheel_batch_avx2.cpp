// The AVX2 steps of the batched trial division: the inverses of a row's
// eight candidates made side by side; then the octave test eight numbers to
// a vector, blocks of four vectors kept in registers while the candidates go
// by, each candidate's inverse broadcast to every lane.
#include "wheel_batch_kernel.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

namespace {

#define THIS_FORM COMPILED_FOR(WHEEL_BATCH_AVX2_TARGET)

constexpr std::size_t lanes = 8;

THIS_FORM inline __m256i broadcast(std::uint32_t value)
{
    return _mm256_set1_epi32(static_cast<int>(value));
}

// All ones in the lanes whose least product is below the run's threshold
// (AVX2 compares only signed lanes, so least < threshold is taken as
// min(least, threshold - 1) == least).
THIS_FORM inline __m256i below(__m256i least, std::uint32_t threshold)
{
    return _mm256_cmpeq_epi32(_mm256_min_epu32(least, broadcast(threshold - 1)), least);
}

// The lesser of the products of n by two candidates' inverses a and b: two
// candidates a step, their products taken together before they meet the
// minimum (GCC otherwise copies every minimum from one register to another
// at each step).
THIS_FORM inline __m256i products(__m256i n, __m256i a, __m256i b)
{
    return _mm256_min_epu32(_mm256_mullo_epi32(n, a), _mm256_mullo_epi32(n, b));
}

// The octave test of numbers[0, 32): four vectors, held in registers while
// the candidates go by, each broadcast once for all four; four independent
// minimums, one a vector. They are named one by one here, where the
// 128-bit and AVX-512 forms keep theirs in arrays in fully unrolled loops:
// GCC 12 keeps the 128-bit form's all in registers too, and reads a few of
// the AVX-512 form's numbers from the stack, as the operand of their
// multiplication. Loads and stores are unaligned, as the
// numbers may start anywhere.
THIS_FORM void strike_32(std::uint32_t* numbers, const std::uint32_t* inverses, const octave_run* runs,
                    std::size_t run_count)
{
    const auto address = [numbers](std::size_t k) { return reinterpret_cast<__m256i*>(numbers + k * lanes); };
    const __m256i n0 = _mm256_loadu_si256(address(0));
    const __m256i n1 = _mm256_loadu_si256(address(1));
    const __m256i n2 = _mm256_loadu_si256(address(2));
    const __m256i n3 = _mm256_loadu_si256(address(3));
    __m256i hit0 = _mm256_setzero_si256();
    __m256i hit1 = hit0;
    __m256i hit2 = hit0;
    __m256i hit3 = hit0;
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        __m256i least0 = _mm256_set1_epi32(-1);
        __m256i least1 = least0;
        __m256i least2 = least0;
        __m256i least3 = least0;
        for (; j + 2 <= runs[r].end; j += 2) {
            const __m256i a = broadcast(inverses[j]);
            const __m256i b = broadcast(inverses[j + 1]);
            least0 = _mm256_min_epu32(least0, products(n0, a, b));
            least1 = _mm256_min_epu32(least1, products(n1, a, b));
            least2 = _mm256_min_epu32(least2, products(n2, a, b));
            least3 = _mm256_min_epu32(least3, products(n3, a, b));
        }
        if (j < runs[r].end) {
            const __m256i a = broadcast(inverses[j++]);
            least0 = _mm256_min_epu32(least0, _mm256_mullo_epi32(n0, a));
            least1 = _mm256_min_epu32(least1, _mm256_mullo_epi32(n1, a));
            least2 = _mm256_min_epu32(least2, _mm256_mullo_epi32(n2, a));
            least3 = _mm256_min_epu32(least3, _mm256_mullo_epi32(n3, a));
        }
        hit0 = _mm256_or_si256(hit0, below(least0, runs[r].threshold));
        hit1 = _mm256_or_si256(hit1, below(least1, runs[r].threshold));
        hit2 = _mm256_or_si256(hit2, below(least2, runs[r].threshold));
        hit3 = _mm256_or_si256(hit3, below(least3, runs[r].threshold));
    }
    _mm256_storeu_si256(address(0), _mm256_andnot_si256(hit0, n0));
    _mm256_storeu_si256(address(1), _mm256_andnot_si256(hit1, n1));
    _mm256_storeu_si256(address(2), _mm256_andnot_si256(hit2, n2));
    _mm256_storeu_si256(address(3), _mm256_andnot_si256(hit3, n3));
}

// The same for the lanes of numbers[0, 8) that mask is all ones in, one
// vector, with masked loads and stores: the lanes outside the mask are
// neither read nor written.
THIS_FORM void strike_8(std::uint32_t* numbers, __m256i mask, const std::uint32_t* inverses, const octave_run* runs,
                   std::size_t run_count)
{
    const __m256i n = _mm256_maskload_epi32(reinterpret_cast<const int*>(numbers), mask);
    __m256i hit = _mm256_setzero_si256();
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        __m256i least = _mm256_set1_epi32(-1);
        for (; j < runs[r].end; ++j)
            least = _mm256_min_epu32(least, _mm256_mullo_epi32(n, broadcast(inverses[j])));
        hit = _mm256_or_si256(hit, below(least, runs[r].threshold));
    }
    _mm256_maskstore_epi32(reinterpret_cast<int*>(numbers), mask, _mm256_andnot_si256(hit, n));
}

}  // namespace

// Each row's eight candidates in one vector, its turn's start added to its
// eight residues, and their inverses by Newton's four steps in 32-bit lanes,
// which wrap as the scalar form does.
THIS_FORM void make_wheel_inverses_avx2(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses)
{
    const __m256i two = _mm256_set1_epi32(2);
    for (std::uint32_t row = first; row < end; ++row, inverses += lanes) {
        // The table is aligned to 64 bytes and a row's residues start at a
        // multiple of 32.
        const auto* residues = reinterpret_cast<const __m256i*>(wheel_210_residues + row_size * (row % rows_a_turn));
        const __m256i start = broadcast(wheel_210_turn * (row / rows_a_turn));
        const __m256i d = _mm256_add_epi32(start, _mm256_load_si256(residues));
        __m256i inverse = d;
        for (int step = 0; step < 4; ++step)
            inverse = _mm256_mullo_epi32(inverse, _mm256_sub_epi32(two, _mm256_mullo_epi32(d, inverse)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(inverses), inverse);
    }
}

// Aligned to a cache line, so that the inner loop, where nearly all the time
// of counting large primes goes, lies the same way across its lines whatever
// code the linker puts before it (bench/RECORD.md, "The batched trial
// division's choices", has what a move of it cost).
[[gnu::aligned(64)]] THIS_FORM void strike_divisible_avx2(std::uint32_t* numbers, std::size_t count,
                                                     const std::uint32_t* inverses, const octave_run* runs,
                                                     std::size_t run_count)
{
    std::size_t i = 0;
    for (; i + 4 * lanes <= count; i += 4 * lanes)
        strike_32(numbers + i, inverses, runs, run_count);
    // The last 31 numbers or fewer, eight at a time, the last vector with
    // only as many lanes as there are numbers left.
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; i < count; i += lanes) {
        const auto left = static_cast<int>(count - i < lanes ? count - i : lanes);
        strike_8(numbers + i, _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lane), inverses, runs, run_count);
    }
}

#endif
