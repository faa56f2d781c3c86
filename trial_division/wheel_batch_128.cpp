// The 128-bit steps of the batched trial division, one source for SSE4.1 on
// x86-64 and Advanced SIMD on aarch64 (lanes_128.h): the inverses of a
// row's eight candidates made four at a time; then the octave test four
// numbers to a vector, blocks of vectors kept in registers while the
// candidates go by, each candidate's inverse in every lane. The minimum and
// the comparison are the compiler's own on generic vectors: pminud and
// pcmpgtd on SSE4.1, umin and cmhi on Advanced SIMD.
#include "wheel_batch_kernel.h"

#ifdef NUMBERFILTERS_HAVE_128

#include <cstring>

#include "lanes_128.h"

#define THIS_FORM COMPILED_FOR_128(LANES_128_TARGET)

namespace {

using lanes_128::load;
using lanes_128::store;
using lanes_128::u32x4;

constexpr std::size_t lanes = 4;

THIS_FORM inline u32x4 least_of(u32x4 a, u32x4 b)
{
    return a < b ? a : b;
}

// The octave test of numbers[0, block_vectors * 4): the vectors held in
// registers while the candidates go by, each with its own minimum, two
// candidates a step, their products taken together before they meet the
// minimum. A run's hits are struck from the numbers at once (a struck
// number, 0, stays 0 under every product), so that a vector needs two
// registers, its numbers and their minimum: six vectors fit SSE's sixteen
// registers with the two candidates, and eight Advanced SIMD's thirty-two
// (GCC 12 keeps the products of ten or more partly on the stack).
#if defined(__aarch64__)
constexpr std::size_t block_vectors = 8;
#else
constexpr std::size_t block_vectors = 6;
#endif

THIS_FORM void strike_block(std::uint32_t* numbers, const std::uint32_t* inverses, const octave_run* runs,
                            std::size_t run_count)
{
    u32x4 n[block_vectors];
#pragma GCC unroll 16
    for (std::size_t v = 0; v < block_vectors; ++v)
        n[v] = load(numbers + v * lanes);
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        u32x4 least[block_vectors];
#pragma GCC unroll 16
        for (std::size_t v = 0; v < block_vectors; ++v)
            least[v] = ~u32x4{};
        for (; j + 2 <= runs[r].end; j += 2) {
            const u32x4 a = u32x4{} + inverses[j];
            const u32x4 b = u32x4{} + inverses[j + 1];
#pragma GCC unroll 16
            for (std::size_t v = 0; v < block_vectors; ++v)
                least[v] = least_of(least[v], least_of(n[v] * a, n[v] * b));
        }
        if (j < runs[r].end) {
            const u32x4 a = u32x4{} + inverses[j++];
#pragma GCC unroll 16
            for (std::size_t v = 0; v < block_vectors; ++v)
                least[v] = least_of(least[v], n[v] * a);
        }
        const std::uint32_t threshold = runs[r].threshold;
#pragma GCC unroll 16
        for (std::size_t v = 0; v < block_vectors; ++v)
            n[v] &= (u32x4)(least[v] >= threshold);
    }
#pragma GCC unroll 16
    for (std::size_t v = 0; v < block_vectors; ++v)
        store(numbers + v * lanes, n[v]);
}

// The same for one vector of numbers[0, 4).
THIS_FORM void strike_4(std::uint32_t* numbers, const std::uint32_t* inverses, const octave_run* runs,
                        std::size_t run_count)
{
    u32x4 n = load(numbers);
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        u32x4 least = ~u32x4{};
        for (; j < runs[r].end; ++j)
            least = least_of(least, n * inverses[j]);
        n &= (u32x4)(least >= runs[r].threshold);
    }
    store(numbers, n);
}

}  // namespace

// Each row's eight candidates in two vectors, its turn's start added to its
// eight residues, and their inverses by Newton's four steps in 32-bit lanes,
// which wrap as the scalar form does.
THIS_FORM void make_wheel_inverses_128(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses)
{
    for (std::uint32_t row = first; row < end; ++row, inverses += 2 * lanes) {
        const std::uint32_t* residues = wheel_210_residues + row_size * (row % rows_a_turn);
        const std::uint32_t start = wheel_210_turn * (row / rows_a_turn);
        const u32x4 low = load(residues) + start;
        const u32x4 high = load(residues + lanes) + start;
        u32x4 low_inverse = low;
        u32x4 high_inverse = high;
        for (int step = 0; step < 4; ++step) {
            low_inverse *= 2 - low * low_inverse;
            high_inverse *= 2 - high * high_inverse;
        }
        store(inverses, low_inverse);
        store(inverses + lanes, high_inverse);
    }
}

// Aligned to a cache line, as the wider forms are, for the same reason.
[[gnu::aligned(64)]] THIS_FORM void strike_divisible_128(std::uint32_t* numbers, std::size_t count,
                                                         const std::uint32_t* inverses, const octave_run* runs,
                                                         std::size_t run_count)
{
    std::size_t i = 0;
    for (; i + block_vectors * lanes <= count; i += block_vectors * lanes)
        strike_block(numbers + i, inverses, runs, run_count);
    for (; i + lanes <= count; i += lanes)
        strike_4(numbers + i, inverses, runs, run_count);
    // The last three numbers or fewer, in a vector padded with zeros, which
    // are struck already and are not copied back.
    if (i < count) {
        std::uint32_t tail[lanes] = {};
        std::memcpy(tail, numbers + i, (count - i) * sizeof *numbers);
        strike_4(tail, inverses, runs, run_count);
        std::memcpy(numbers + i, tail, (count - i) * sizeof *numbers);
    }
}

#endif
