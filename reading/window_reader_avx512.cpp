// The block run's reader with AVX-512: the blocks of short and of long
// numbers at a fixed stride (stride_reader_avx512.cpp), then the AVX2 window reader's
// classes and values (window_classes_avx2.h) with a window's short numbers
// taken by packing their values together (VBMI2's compress of 16-bit lanes,
// on 256-bit vectors with VL) instead of one at a time.
#include "plain_numbers.h"
#include "stride_blocks.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include <bit>

#include "intrinsics_avx512.h"

// reader_path_for (stage_paths.h) checks each of these features before
// this reader is taken.
#define THIS_FORM COMPILED_FOR_AVX512(READER_AVX512_TARGET)

#include "window_classes_avx2.h"
#include "window_reader.h"

namespace {

// The values at the last digits of a window's numbers, packed: each half's
// chosen lanes moved to its start (a 16-byte half holds at most eight
// numbers' ends, as a digit ends one only where a byte that is no digit
// follows), widened to 32 bits, and stored one half after the other. Each
// store writes eight numbers whatever the count, so up to numbers[16).
struct packed_values {
    THIS_FORM std::size_t take(const char* p, std::uint32_t ends, std::int32_t* numbers) const
    {
        __m256i low;
        __m256i high;
        value_halves(p, low, high);
        const auto low_ends = static_cast<__mmask16>(ends);
        const auto high_ends = static_cast<__mmask16>(ends >> 16);
        const auto low_count = static_cast<std::size_t>(std::popcount(low_ends));
        const __m256i low_packed = _mm256_maskz_compress_epi16(low_ends, low);
        const __m256i high_packed = _mm256_maskz_compress_epi16(high_ends, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(numbers), _mm256_cvtepu16_epi32(_mm256_castsi256_si128(low_packed)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(numbers + low_count),
                            _mm256_cvtepu16_epi32(_mm256_castsi256_si128(high_packed)));
        return low_count + static_cast<std::size_t>(std::popcount(high_ends));
    }
};

// The whole window reader with the packing, every step inlined here.
THIS_FORM __attribute__((flatten)) std::size_t take_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                                           std::size_t capacity)
{
    return take_numbers(pos, end, numbers, capacity, classify, packed_values{}, value);
}

}  // namespace

std::size_t take_stride_then_window_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                           std::size_t capacity)
{
    return take_at_strides_then_windows(pos, end, numbers, capacity, take_at_stride_avx512, take_long_at_stride_avx512,
                                        take_avx512);
}

#endif
