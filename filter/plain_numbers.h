// The block run's reader: the plain numbers at the start of a stretch of
// text, many at a time. Plain numbers are runs of one to ten digits with a
// value below 2^31, each ended by a space or a line feed (or a carriage
// return and line feed), with spaces and line feeds between them: the text
// that most inputs are made of. The reader classifies 32-byte windows at a
// time and takes every number that ends in a window at once; anything else
// (a sign, any other white space or carriage return, a Ctrl-Z, a longer
// number, one cut by the end of the text) it leaves to the number reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "window_classes.h"

// Takes the plain numbers at the start of [pos, end), where a read that has
// seen nothing yet begins, into numbers[0, capacity), and advances `pos`
// past the last one (and at times past the blanks after it). Returns how many
// it took; 0 when the text at `pos` is not a plain number that ends before
// `end`. Reads no byte at or past `end`.
std::size_t take_plain_numbers(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity);

// The same with the portable classification of windows.
std::size_t take_plain_numbers_portable(const char*& pos, const char* end, std::int32_t* numbers,
                                        std::size_t capacity);

#ifdef NUMBERFILTERS_HAVE_AVX2_WINDOWS
// The same with AVX2 vectors; call only where the processor has AVX2 and
// BMI1. With the classification and the values of a window for the tests.
std::size_t take_plain_numbers_avx2(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity);
// The same reader packing each window's values with AVX-512 (VL and VBMI2);
// call only where the processor has those, AVX2 and BMI1.
std::size_t take_plain_numbers_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                      std::size_t capacity);
window_classes classify_window_avx2(const char* p);
void window_values_avx2(const char* p, std::uint16_t values[window_size]);
#endif

// The ways take_plain_numbers can go.
enum class window_path { portable, sse2, avx2, avx512 };

#ifdef NUMBERFILTERS_HAVE_AVX2_WINDOWS
inline constexpr bool built_with_avx2_windows = true;
#else
inline constexpr bool built_with_avx2_windows = false;
#endif
#ifdef NUMBERFILTERS_HAVE_SSE2_WINDOWS
inline constexpr bool built_with_sse2_windows = true;
#else
inline constexpr bool built_with_sse2_windows = false;
#endif

// The path for a processor with these features: AVX2 needs AVX2 and BMI1,
// AVX-512 those and its packing of 16-bit lanes (VL and VBMI2), and a build
// without a vector path goes the portable way.
constexpr window_path window_path_for(bool has_avx2, bool has_bmi, bool has_avx512vl, bool has_avx512vbmi2)
{
    if (built_with_avx2_windows && has_avx2 && has_bmi)
        return has_avx512vl && has_avx512vbmi2 ? window_path::avx512 : window_path::avx2;
    return built_with_sse2_windows ? window_path::sse2 : window_path::portable;
}

// The path this processor takes.
inline window_path processor_window_path()
{
#ifdef NUMBERFILTERS_HAVE_AVX2_WINDOWS
    return window_path_for(__builtin_cpu_supports("avx2"), __builtin_cpu_supports("bmi"),
                           __builtin_cpu_supports("avx512vl"), __builtin_cpu_supports("avx512vbmi2"));
#else
    return window_path_for(false, false, false, false);
#endif
}
