// The instructions each x86-64 vector form is compiled for, said once. Each
// form's functions are compiled for their target here (in the form's file,
// `#define THIS_FORM COMPILED_FOR(WHEEL_BATCH_AVX2_TARGET)`), and stage_paths.h
// takes the form only on a processor that has every feature the target
// names (has_every_feature). So the two cannot drift apart: a feature added to a
// target is a feature its path asks for.
//
// A target names every feature that the compiler turns on with the ones the
// code means, since the compiler uses them where it sees fit: GCC's and
// clang's avx2 turn on popcnt (GCC made a loop's count a popcount in the
// window reader), SSE3 to SSE4.2 and AVX, and avx512f turns on FMA too (GCC
// fuses a multiplication and an addition of doubles into one). The test
// form_targets_compiler checks each target against the macros the compiler
// defines for it, and fails on a feature a target leaves out.
#pragma once

// A function compiled for a target's features. Each form's file says its
// target once at its top, `#define THIS_FORM COMPILED_FOR(..._TARGET)`, and
// marks each of its functions THIS_FORM; the 128-bit forms use
// COMPILED_FOR_128 (lanes_128.h), which adds nothing on aarch64, and the
// AVX-512 forms COMPILED_FOR_AVX512 (intrinsics_avx512.h), which adds
// nothing in the emulated build.
#define COMPILED_FOR(features) __attribute__((target(features)))

// What every AVX2 form is compiled for, and what AVX-512 F adds to it.
#define X86_AVX2_FEATURES "sse3,ssse3,sse4.1,sse4.2,popcnt,avx,avx2"
#define X86_AVX512F_FEATURES X86_AVX2_FEATURES ",f16c,fma,avx512f"

// One number's trial division over the wheel (trial_division/wheel_divisor_avx2.cpp).
#define WHEEL_DIVISOR_AVX2_TARGET X86_AVX2_FEATURES ",fma"
// The batched trial division (trial_division/wheel_batch_avx2.cpp,
// wheel_batch_avx512.cpp).
#define WHEEL_BATCH_AVX2_TARGET X86_AVX2_FEATURES
#define WHEEL_BATCH_AVX512_TARGET X86_AVX512F_FEATURES
// The split of a batch by size (batch/split_by_size_avx2.cpp,
// split_by_size_avx512.cpp; its 128-bit form is one of the forms below): at
// 512 bits, VBMI2's compress of 16-bit lanes (on 256-bit vectors, VL) and
// BW's masks of 32 lanes, which the compiler turns on with VBMI2.
#define SPLIT_AVX2_TARGET X86_AVX2_FEATURES
#define SPLIT_AVX512_TARGET X86_AVX512F_FEATURES ",avx512bw,avx512vl,avx512vbmi2"
// The 128-bit forms written once in generic vectors (processor/lanes_128.h):
// SSE4.1's 32-bit multiplication and unsigned minimum, and its rounding of
// doubles (perfectfilter/first_check_128.cpp).
#define LANES_128_TARGET "sse3,ssse3,sse4.1"
// The small-number counts (primefilter/count_small_primes_avx2.cpp,
// perfectfilter/count_small_perfect_avx2.cpp, and their _avx512.cpp): at
// 512 bits, BW's compares and arithmetic of 16-bit lanes into masks, and
// BITALG's popcount of 16-bit lanes (perfectfilter's factors of 2).
#define SMALL_COUNTS_AVX2_TARGET X86_AVX2_FEATURES
#define SMALL_COUNTS_AVX512_TARGET X86_AVX512F_FEATURES ",avx512bw,avx512bitalg"
// perfectfilter's first check (perfectfilter/first_check_avx2.cpp,
// first_check_avx512.cpp).
#define FIRST_CHECK_AVX2_TARGET X86_AVX2_FEATURES
#define FIRST_CHECK_AVX512_TARGET X86_AVX512F_FEATURES ",avx512vl,avx512dq,avx512cd"
// The block run's reader at 256 bits, its windows and its fixed strides
// (reading/window_reader_avx2.cpp, stride_reader_avx2.cpp): BMI1 for the bit
// masks. At 512 bits, its fixed strides and the windows' packing
// (stride_reader_avx512.cpp, window_reader_avx512.cpp): the byte masks and
// permutes, the packing of 16-bit lanes, and the long numbers' stride's
// compress of bytes (VBMI2) and two-table byte permute (VBMI), on 256-bit
// vectors too.
#define READER_AVX2_TARGET X86_AVX2_FEATURES ",bmi"
// The 128-bit reader's fixed stride (reading/stride_reader_128.cpp):
// SSSE3's shuffle of bytes by a control known only when running.
#define READER_STRIDE_128_TARGET "sse3,ssse3"
#define READER_AVX512_TARGET X86_AVX512F_FEATURES ",bmi,avx512bw,avx512vl,avx512vbmi,avx512vbmi2"

// Every target above, by the name the path test gives it.
#define NUMBERFILTERS_EVERY_TARGET(target)                                                                        \
    target(WHEEL_DIVISOR_AVX2_TARGET) target(WHEEL_BATCH_AVX2_TARGET) target(WHEEL_BATCH_AVX512_TARGET) target(SPLIT_AVX2_TARGET)     \
        target(SPLIT_AVX512_TARGET) target(LANES_128_TARGET)     \
        target(SMALL_COUNTS_AVX2_TARGET) target(SMALL_COUNTS_AVX512_TARGET) target(FIRST_CHECK_AVX2_TARGET) target(FIRST_CHECK_AVX512_TARGET)       \
            target(READER_AVX2_TARGET) target(READER_STRIDE_128_TARGET) target(READER_AVX512_TARGET)
