// The AVX-512 step of the batched trial division: the octave test sixteen
// numbers to a vector, blocks of eight vectors kept in registers while the
// candidates go by, each candidate's inverse broadcast to every lane; the
// comparison with a run's threshold gives a mask, and only the struck lanes
// are written.
#include "wheel_batch_kernel.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include "intrinsics_avx512.h"

namespace {

#define THIS_FORM COMPILED_FOR_AVX512(WHEEL_BATCH_AVX512_TARGET)

constexpr std::size_t lanes = 16;

THIS_FORM inline __m512i broadcast(std::uint32_t value)
{
    return _mm512_set1_epi32(static_cast<int>(value));
}

// The octave test of numbers[0, 128): eight vectors held in registers
// while the candidates go by, each with its own minimum, so that eight
// products are on their way at once; two candidates a step, their products
// taken together before they meet the minimum (GCC otherwise copies every
// minimum from one register to another at each step).
constexpr std::size_t block_vectors = 8;

THIS_FORM void strike_block(std::uint32_t* numbers, const std::uint32_t* inverses, const octave_run* runs,
                         std::size_t run_count)
{
    __m512i n[block_vectors];
    __mmask16 hit[block_vectors];
#pragma GCC unroll 8
    for (std::size_t v = 0; v < block_vectors; ++v) {
        n[v] = _mm512_loadu_si512(numbers + v * lanes);
        hit[v] = 0;
    }
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        __m512i least[block_vectors];
#pragma GCC unroll 8
        for (std::size_t v = 0; v < block_vectors; ++v)
            least[v] = _mm512_set1_epi32(-1);
        for (; j + 2 <= runs[r].end; j += 2) {
            const __m512i a = broadcast(inverses[j]);
            const __m512i b = broadcast(inverses[j + 1]);
#pragma GCC unroll 8
            for (std::size_t v = 0; v < block_vectors; ++v) {
                const __m512i pair = _mm512_min_epu32(_mm512_mullo_epi32(n[v], a), _mm512_mullo_epi32(n[v], b));
                least[v] = _mm512_min_epu32(least[v], pair);
            }
        }
        if (j < runs[r].end) {
            const __m512i a = broadcast(inverses[j++]);
#pragma GCC unroll 8
            for (std::size_t v = 0; v < block_vectors; ++v)
                least[v] = _mm512_min_epu32(least[v], _mm512_mullo_epi32(n[v], a));
        }
        const __m512i threshold = broadcast(runs[r].threshold);
#pragma GCC unroll 8
        for (std::size_t v = 0; v < block_vectors; ++v)
            hit[v] = static_cast<__mmask16>(hit[v] | _mm512_cmplt_epu32_mask(least[v], threshold));
    }
#pragma GCC unroll 8
    for (std::size_t v = 0; v < block_vectors; ++v)
        _mm512_mask_storeu_epi32(numbers + v * lanes, hit[v], _mm512_setzero_si512());
}

// The same for the lanes of numbers[0, 16) in `mask`, one vector: the lanes
// outside the mask are neither read nor written.
THIS_FORM void strike_16(std::uint32_t* numbers, __mmask16 mask, const std::uint32_t* inverses, const octave_run* runs,
                      std::size_t run_count)
{
    const __m512i n = _mm512_maskz_loadu_epi32(mask, numbers);
    __mmask16 hit = 0;
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        __m512i least = _mm512_set1_epi32(-1);
        for (; j < runs[r].end; ++j)
            least = _mm512_min_epu32(least, _mm512_mullo_epi32(n, broadcast(inverses[j])));
        hit = static_cast<__mmask16>(hit | _mm512_cmplt_epu32_mask(least, broadcast(runs[r].threshold)));
    }
    _mm512_mask_storeu_epi32(numbers, static_cast<__mmask16>(hit & mask), _mm512_setzero_si512());
}

}  // namespace

// Aligned to a cache line, as the AVX2 form is, for the same reason.
[[gnu::aligned(64)]] THIS_FORM void strike_divisible_avx512(std::uint32_t* numbers, std::size_t count,
                                                         const std::uint32_t* inverses, const octave_run* runs,
                                                         std::size_t run_count)
{
    std::size_t i = 0;
    for (; i + block_vectors * lanes <= count; i += block_vectors * lanes)
        strike_block(numbers + i, inverses, runs, run_count);
    // The last 127 numbers or fewer, sixteen at a time, the last vector with
    // only as many lanes as there are numbers left.
    for (; i < count; i += lanes) {
        const std::size_t left = count - i < lanes ? count - i : lanes;
        strike_16(numbers + i, static_cast<__mmask16>((1u << left) - 1), inverses, runs, run_count);
    }
}

#endif
