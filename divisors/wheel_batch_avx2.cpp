// The AVX2 step of the batched trial division: eight numbers to a vector,
// blocks of four vectors kept in registers while the run of candidates goes
// by, each candidate's test broadcast to every lane.
#include "wheel_batch_kernel.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

namespace {

#define AVX2 __attribute__((target("avx2")))

constexpr std::size_t lanes = 8;

// Strikes the divisible numbers among numbers[0, 8 * vectors). Loads and
// stores are unaligned, as the numbers may start anywhere.
// n * inverse <= limit is min(n * inverse, limit) == n * inverse, the
// unsigned comparison AVX2 lacks; the hits of all candidates are or-ed
// together, so a number stays in its lane to the end of the run.
template <std::size_t vectors>
AVX2 inline void strike_block(std::uint32_t* numbers, const divisibility_test* tests, std::size_t candidates)
{
    __m256i n[vectors];
    __m256i hit[vectors];
    for (std::size_t v = 0; v < vectors; ++v) {
        n[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers + lanes * v));
        hit[v] = _mm256_setzero_si256();
    }
    for (std::size_t j = 0; j < candidates; ++j) {
        const __m256i inverse = _mm256_set1_epi32(static_cast<int>(tests[j].inverse));
        const __m256i limit = _mm256_set1_epi32(static_cast<int>(tests[j].limit));
        for (std::size_t v = 0; v < vectors; ++v) {
            const __m256i product = _mm256_mullo_epi32(n[v], inverse);
            hit[v] = _mm256_or_si256(hit[v], _mm256_cmpeq_epi32(_mm256_min_epu32(product, limit), product));
        }
    }
    for (std::size_t v = 0; v < vectors; ++v)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(numbers + lanes * v), _mm256_andnot_si256(hit[v], n[v]));
}

}  // namespace

AVX2 void strike_divisible_avx2(std::uint32_t* numbers, std::size_t count, const divisibility_test* tests,
                                std::size_t candidates)
{
    constexpr std::size_t block = 4 * lanes;
    std::size_t i = 0;
    for (; i + block <= count; i += block)
        strike_block<4>(numbers + i, tests, candidates);
    for (; i + lanes <= count; i += lanes)
        strike_block<1>(numbers + i, tests, candidates);
    if (i < count) {
        // The last few numbers, in a vector of their own: the lanes past them
        // hold zeros, which are struck or not, and are not copied back.
        std::uint32_t rest[lanes] = {};
        const std::size_t left = count - i;
        for (std::size_t k = 0; k < left; ++k)
            rest[k] = numbers[i + k];
        strike_block<1>(rest, tests, candidates);
        for (std::size_t k = 0; k < left; ++k)
            numbers[i + k] = rest[k];
    }
}

#endif
