// The AVX2 steps of the batched trial division: the tests of a turn's eight
// candidates made side by side; then eight numbers to a vector, blocks of
// four vectors kept in registers while the run of candidates goes by, each
// candidate's test broadcast to every lane from a small table.
#include "wheel_batch_kernel.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

namespace {

#define AVX2 __attribute__((target("avx2")))

constexpr std::size_t lanes = 8;

// The lanes hold m = n + 2^31 (mod 2^32), each number with its top bit
// flipped, for a comparison AVX2 has. As a candidate's inverse is odd,
// m * inverse = n * inverse + 2^31 * inverse = n * inverse + 2^31 (mod 2^32),
// which moves the values [0, limit] that mark a divisor to [2^31, 2^31 +
// limit]: read as signed, exactly the values below threshold = -2^31 +
// limit + 1 (limit + 1 <= 2^32 / 37 < 2^31, so this does not wrap). One
// multiplication and one signed comparison per lane and candidate.
AVX2 inline __m256i divisible(__m256i m, __m256i inverse, __m256i threshold)
{
    return _mm256_cmpgt_epi32(threshold, _mm256_mullo_epi32(m, inverse));
}

AVX2 inline __m256i broadcast(const std::uint32_t& value)
{
    return _mm256_set1_epi32(static_cast<int>(value));
}

const auto top_bit = static_cast<int>(0x80000000u);

AVX2 inline __m256i load(const std::uint32_t* numbers)
{
    return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers)), _mm256_set1_epi32(top_bit));
}

// The numbers of m back in place, with those of the lanes hit is all ones
// in made 0.
AVX2 inline void store_unstruck(std::uint32_t* numbers, __m256i m, __m256i hit)
{
    const __m256i n = _mm256_xor_si256(m, _mm256_set1_epi32(top_bit));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(numbers), _mm256_andnot_si256(hit, n));
}

// Strikes the divisible numbers among numbers[0, 32): four vectors, held in
// registers (named one by one, not in an array, which the compiler would
// keep in memory) while the candidates go by, each broadcast once for all
// four. The hits of all candidates are or-ed together, so a number stays in
// its lane to the end of the run. Loads and stores are unaligned, as the
// numbers may start anywhere.
AVX2 void strike_32(std::uint32_t* numbers, const divisibility_test* tests, const std::uint32_t* thresholds,
                    std::size_t candidates)
{
    const __m256i m0 = load(numbers);
    const __m256i m1 = load(numbers + lanes);
    const __m256i m2 = load(numbers + 2 * lanes);
    const __m256i m3 = load(numbers + 3 * lanes);
    __m256i hit0 = _mm256_setzero_si256();
    __m256i hit1 = hit0;
    __m256i hit2 = hit0;
    __m256i hit3 = hit0;
    for (std::size_t j = 0; j < candidates; ++j) {
        const __m256i inverse = broadcast(tests[j].inverse);
        const __m256i threshold = broadcast(thresholds[j]);
        hit0 = _mm256_or_si256(hit0, divisible(m0, inverse, threshold));
        hit1 = _mm256_or_si256(hit1, divisible(m1, inverse, threshold));
        hit2 = _mm256_or_si256(hit2, divisible(m2, inverse, threshold));
        hit3 = _mm256_or_si256(hit3, divisible(m3, inverse, threshold));
    }
    store_unstruck(numbers, m0, hit0);
    store_unstruck(numbers + lanes, m1, hit1);
    store_unstruck(numbers + 2 * lanes, m2, hit2);
    store_unstruck(numbers + 3 * lanes, m3, hit3);
}

// The same for the lanes of numbers[0, 8) that mask is all ones in, one
// vector, with masked loads and stores: the lanes outside the mask are
// neither read nor written.
AVX2 void strike_8(std::uint32_t* numbers, __m256i mask, const divisibility_test* tests,
                   const std::uint32_t* thresholds, std::size_t candidates)
{
    const __m256i m = _mm256_xor_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(numbers), mask),
                                       _mm256_set1_epi32(top_bit));
    __m256i hit = _mm256_setzero_si256();
    for (std::size_t j = 0; j < candidates; ++j)
        hit = _mm256_or_si256(hit, divisible(m, broadcast(tests[j].inverse), broadcast(thresholds[j])));
    const __m256i n = _mm256_xor_si256(m, _mm256_set1_epi32(top_bit));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(numbers), mask, _mm256_andnot_si256(hit, n));
}

}  // namespace

// Each turn's eight candidates in one vector, and test_of for all eight:
// Newton's four steps for the inverse in 32-bit lanes, which wrap as the
// scalar form does; and the limit floor((2^32 - 1) / d) as the truncated
// quotient of doubles, in two halves of four. That quotient is exact: with
// a = 2^32 - 1 = q * d + r, 0 <= r < d, both a and d are doubles exactly,
// and the division rounds a / d = q + r / d to the nearest double. If r = 0
// that is q itself. Otherwise a / d lies 1 / d > 2^-16 below q + 1 (d <
// 2^16), and doubles below 2^32 are at most 2^-21 apart, so the rounded
// quotient stays in [q, q + 1) and truncates to q. q < 2^31 (d >= 7) fits
// the signed conversion. The pairs (inverse, limit) are then interleaved
// into the tests' order.
AVX2 void make_wheel_tests_avx2(std::uint32_t first, std::uint32_t end, divisibility_test* tests)
{
    const __m256i offsets = _mm256_setr_epi32(7, 11, 13, 17, 19, 23, 29, 31);
    const __m256i two = _mm256_set1_epi32(2);
    const __m256d dividend = _mm256_set1_pd(4294967295.0);
    for (std::uint32_t turn = first; turn < end; ++turn, tests += lanes) {
        const __m256i d = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(30 * turn)), offsets);
        __m256i inverse = d;
        for (int step = 0; step < 4; ++step)
            inverse = _mm256_mullo_epi32(inverse, _mm256_sub_epi32(two, _mm256_mullo_epi32(d, inverse)));
        const __m128i low = _mm256_cvttpd_epi32(_mm256_div_pd(dividend, _mm256_cvtepi32_pd(_mm256_castsi256_si128(d))));
        const __m128i high =
            _mm256_cvttpd_epi32(_mm256_div_pd(dividend, _mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1))));
        const __m256i limit = _mm256_set_m128i(high, low);
        // Per 128-bit half: candidates 0, 1 and 4, 5 in `pairs_low`, 2, 3
        // and 6, 7 in `pairs_high`.
        const __m256i pairs_low = _mm256_unpacklo_epi32(inverse, limit);
        const __m256i pairs_high = _mm256_unpackhi_epi32(inverse, limit);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(tests), _mm256_permute2x128_si256(pairs_low, pairs_high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(tests + 4),
                            _mm256_permute2x128_si256(pairs_low, pairs_high, 0x31));
    }
}

// Aligned to a cache line, so that the inner loop, where nearly all the time
// of counting large primes goes, lies the same way across its lines whatever
// code the linker puts before it: a move of 32 bytes cost about 10% on W3.
[[gnu::aligned(64)]] AVX2 void strike_divisible_avx2(std::uint32_t* numbers, std::size_t count,
                                                     const divisibility_test* tests, std::size_t candidates)
{
    // Each candidate's threshold, made once for the whole batch.
    std::uint32_t thresholds[most_candidates];
    for (std::size_t j = 0; j < candidates; ++j)
        thresholds[j] = 0x80000000u + tests[j].limit + 1;

    std::size_t i = 0;
    for (; i + 4 * lanes <= count; i += 4 * lanes)
        strike_32(numbers + i, tests, thresholds, candidates);
    // The last 31 numbers or fewer, eight at a time, the last vector with
    // only as many lanes as there are numbers left.
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; i < count; i += lanes) {
        const auto left = static_cast<int>(count - i < lanes ? count - i : lanes);
        strike_8(numbers + i, _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lane), tests, thresholds, candidates);
    }
}

#endif
