// The vector path each stage takes, chosen in one place from what the build
// compiles (vector_widths.h) and what the processor has
// (processor_features.h): the widest form of each stage whose instructions
// the processor has all of. Each stage asks processor_paths() and goes the
// way it says; the tests ask paths_for() about processors they make up.
#pragma once

#include "form_targets.h"
#include "processor_features.h"
#include "vector_widths.h"

// One number's trial division over the wheel (wheel_divisor).
enum class wheel_divisor_path { portable, avx2_fma };
// The batched trial division over the wheel (count_large_primes).
enum class wheel_batch_path { portable, lanes_128, avx2, avx512 };
// The split of a batch by size for the counts (split_by_size).
enum class split_path { portable, lanes_128, avx2, avx512 };
// The small-number counts of both tests.
enum class small_count_path { portable, lanes_128, avx2, avx512 };
// perfectfilter's first check of large numbers (count_large_perfect).
enum class first_check_path { portable, lanes_128, avx2, avx512 };
// The block run's reader (take_plain_numbers): window_128 reads by 32-byte
// windows only; stride_128, avx2 and avx512 take the blocks of short numbers
// at a fixed stride first, then the windows.
enum class reader_path { portable, window_128, stride_128, avx2, avx512 };

struct stage_paths {
    wheel_divisor_path wheel_divisor;
    wheel_batch_path wheel_batch;
    small_count_path small_counts;
    first_check_path first_check;
    reader_path reader;
    split_path split;
};

// Each vector form is taken only where the processor has every feature its
// target names (form_targets.h), and the widest such form of a stage first.

// Every target names only features the processor layer reads, or the build
// stops here: a feature it cannot read would never be found on any
// processor, and its form never taken.
#define NUMBERFILTERS_KNOWN_TARGET(target)                                                                           \
    static_assert(names_only_known_features(target), "a target names a feature the processor layer does not read");
NUMBERFILTERS_EVERY_TARGET(NUMBERFILTERS_KNOWN_TARGET)
#undef NUMBERFILTERS_KNOWN_TARGET

constexpr wheel_divisor_path wheel_divisor_path_for(const processor_features& has)
{
    return built_with_avx2 && has_every_feature(has, WHEEL_DIVISOR_AVX2_TARGET) ? wheel_divisor_path::avx2_fma
                                                                        : wheel_divisor_path::portable;
}

// The 128-bit form needs SSE4.1 on x86-64, Advanced SIMD on aarch64.
constexpr wheel_batch_path wheel_batch_path_for(const processor_features& has)
{
    if (built_with_avx512 && has_every_feature(has, WHEEL_BATCH_AVX512_TARGET))
        return wheel_batch_path::avx512;
    if (built_with_avx2 && has_every_feature(has, WHEEL_BATCH_AVX2_TARGET))
        return wheel_batch_path::avx2;
    if (built_with_128 && (has_every_feature(has, LANES_128_TARGET) || has.asimd))
        return wheel_batch_path::lanes_128;
    return wheel_batch_path::portable;
}

// Each width with what its target names, nothing more: the counts use no
// FMA, so the AVX2 form does not wait for the wheel's. Otherwise 128 bits,
// which need only SSE2 (every x86-64 processor) or Advanced SIMD.
constexpr small_count_path small_count_path_for(const processor_features& has)
{
    if (built_with_avx512 && has_every_feature(has, SMALL_COUNTS_AVX512_TARGET))
        return small_count_path::avx512;
    if (built_with_avx2 && has_every_feature(has, SMALL_COUNTS_AVX2_TARGET))
        return small_count_path::avx2;
    return built_with_128 && (has.sse2 || has.asimd) ? small_count_path::lanes_128 : small_count_path::portable;
}

// The 128-bit form needs SSE4.1 on x86-64, Advanced SIMD on aarch64.
constexpr first_check_path first_check_path_for(const processor_features& has)
{
    if (built_with_avx512 && has_every_feature(has, FIRST_CHECK_AVX512_TARGET))
        return first_check_path::avx512;
    if (built_with_avx2 && has_every_feature(has, FIRST_CHECK_AVX2_TARGET))
        return first_check_path::avx2;
    if (built_with_128 && (has_every_feature(has, LANES_128_TARGET) || has.asimd))
        return first_check_path::lanes_128;
    return first_check_path::portable;
}

// The AVX-512 reader runs the AVX2 reader's windows too, so it needs both
// targets' features. The 128-bit reader with its fixed stride needs
// Advanced SIMD, or SSE2 and every feature of READER_STRIDE_128_TARGET (its
// byte shuffle); without the stride, only SSE2.
constexpr reader_path reader_path_for(const processor_features& has)
{
    if (built_with_avx2 && has_every_feature(has, READER_AVX2_TARGET)) {
        const bool avx512 = has_every_feature(has, READER_AVX512_TARGET);
        return built_with_avx512 && avx512 ? reader_path::avx512 : reader_path::avx2;
    }
    if (built_with_128 && (has.asimd || (has.sse2 && has_every_feature(has, READER_STRIDE_128_TARGET))))
        return reader_path::stride_128;
    return built_with_128 && has.sse2 ? reader_path::window_128 : reader_path::portable;
}

// The 128-bit form needs SSE4.1 on x86-64, Advanced SIMD on aarch64.
constexpr split_path split_path_for(const processor_features& has)
{
    if (built_with_avx512 && has_every_feature(has, SPLIT_AVX512_TARGET))
        return split_path::avx512;
    if (built_with_avx2 && has_every_feature(has, SPLIT_AVX2_TARGET))
        return split_path::avx2;
    if (built_with_128 && (has_every_feature(has, LANES_128_TARGET) || has.asimd))
        return split_path::lanes_128;
    return split_path::portable;
}

constexpr stage_paths paths_for(const processor_features& has)
{
    return {wheel_divisor_path_for(has),  wheel_batch_path_for(has),  small_count_path_for(has), first_check_path_for(has),
            reader_path_for(has), split_path_for(has)};
}

// The paths of the processor running this, chosen once, before main.
const stage_paths& processor_paths();

// For the path report: the width in bits of a stage's path (0 for the
// portable code) and the instructions it is compiled for.
struct path_name {
    unsigned bits;
    const char* instructions;
};
path_name name_of(wheel_divisor_path path);
path_name name_of(wheel_batch_path path);
path_name name_of(small_count_path path);
path_name name_of(first_check_path path);
path_name name_of(reader_path path);
path_name name_of(split_path path);
