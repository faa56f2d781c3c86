// The vector path each stage takes, chosen in one place from what the build
// compiles (vector_paths.h) and what the processor has
// (processor_features.h): the widest form of each stage whose instructions
// the processor has all of. Each stage asks processor_paths() and goes the
// way it says; the tests ask paths_for() about processors they make up.
#pragma once

#include "processor_features.h"
#include "vector_paths.h"

// One number's trial division over the wheel (wheel_divisor).
enum class wheel_path { portable, avx2_fma };
// The batched trial division (count_without_wheel_divisor) and, at 512
// bits, the split of a batch by size.
enum class batch_path { portable, lanes_128, avx2, avx512 };
// The small-number counts of both tests.
enum class small_count_path { portable, lanes_128, avx2 };
// perfectfilter's first check of large numbers (count_large_perfect).
enum class first_check_path { portable, avx2, avx512 };
// The block run's reader (take_plain_numbers); strided_128 is the 128-bit
// reader with its blocks of short numbers at a fixed stride first.
enum class window_path { portable, lanes_128, strided_128, avx2, avx512 };

struct stage_paths {
    wheel_path wheel;
    batch_path batch;
    small_count_path small_counts;
    first_check_path first_check;
    window_path windows;
};

// The wheel's vectors need both AVX2 and FMA.
constexpr wheel_path wheel_path_for(const processor_features& has)
{
    return built_with_avx2 && has.avx2 && has.fma ? wheel_path::avx2_fma : wheel_path::portable;
}

// AVX-512 F, and AVX2 for the inverses, at 512 bits; AVX2 at 256; SSE4.1
// or Advanced SIMD at 128.
constexpr batch_path batch_path_for(const processor_features& has)
{
    if (built_with_avx512 && has.avx2 && has.avx512f)
        return batch_path::avx512;
    if (built_with_avx2 && has.avx2)
        return batch_path::avx2;
    if (built_with_128 && (has.sse41 || has.asimd))
        return batch_path::lanes_128;
    return batch_path::portable;
}

// AVX2 where the wheel takes its vectors too; otherwise 128 bits, which
// need only SSE2 (every x86-64 processor) or Advanced SIMD.
constexpr small_count_path small_count_path_for(const processor_features& has)
{
    if (wheel_path_for(has) == wheel_path::avx2_fma)
        return small_count_path::avx2;
    return built_with_128 && (has.sse2 || has.asimd) ? small_count_path::lanes_128 : small_count_path::portable;
}

// AVX-512 F, VL, DQ and CD with AVX2 at 512 bits, AVX2 at 256.
constexpr first_check_path first_check_path_for(const processor_features& has)
{
    if (built_with_avx512 && has.avx2 && has.avx512f && has.avx512vl && has.avx512dq && has.avx512cd)
        return first_check_path::avx512;
    return built_with_avx2 && has.avx2 ? first_check_path::avx2 : first_check_path::portable;
}

// AVX2 needs AVX2 and BMI1; AVX-512 those and every part its two readers
// are compiled for (F, BW, VL, VBMI and VBMI2: byte masks and permutes, the
// packing of 16-bit lanes, on 256-bit vectors too; and POPCNT), as the
// target attributes of reading/plain_numbers_avx2.cpp and
// plain_numbers_stride_avx512.cpp name them. The 128-bit reader with its
// fixed stride needs Advanced SIMD, or SSE2 with SSE3 and SSSE3 (for its
// byte shuffle, as STRIDE_128_TARGET in plain_numbers_stride_128.cpp names
// them); without the stride it needs only SSE2.
constexpr window_path window_path_for(const processor_features& has)
{
    if (built_with_avx2 && has.avx2 && has.bmi) {
        const bool avx512 =
            has.avx512f && has.avx512bw && has.avx512vl && has.avx512vbmi && has.avx512vbmi2 && has.popcnt;
        return built_with_avx512 && avx512 ? window_path::avx512 : window_path::avx2;
    }
    if (built_with_128 && (has.asimd || (has.sse2 && has.sse3 && has.ssse3)))
        return window_path::strided_128;
    return built_with_128 && has.sse2 ? window_path::lanes_128 : window_path::portable;
}

constexpr stage_paths paths_for(const processor_features& has)
{
    return {wheel_path_for(has), batch_path_for(has), small_count_path_for(has), first_check_path_for(has),
            window_path_for(has)};
}

// The paths of the processor running this, chosen once.
const stage_paths& processor_paths();

// For the path report: the width in bits of a stage's path (0 for the
// portable code) and the instructions it is compiled for.
struct path_name {
    unsigned bits;
    const char* instructions;
};
path_name name_of(wheel_path path);
path_name name_of(batch_path path);
path_name name_of(small_count_path path);
path_name name_of(first_check_path path);
path_name name_of(window_path path);
