// The switches that say which vector paths of the programs this build
// compiles, all defined here. The build setting NUMBERFILTERS_MAX_VECTOR_BITS
// caps the widths a build may take: 512 (the default) compiles every path,
// 256 leaves out the AVX-512 ones, 128 the AVX2 ones too, and 0 keeps only
// the plain integer code. So each width's whole programs can be built,
// tested and measured on one processor that has them all. Which compiled
// path each stage then takes on the processor running it is chosen in
// stage_paths.h.
// processor/ holds the processor layer: these switches, the targets each
// vector form is compiled for (form_targets.h), the processor's features
// (processor_features.h), the choice of each stage's path
// (stage_paths.h), and the lane types and primitives of the forms written
// in the compiler's generic vectors (lanes_128.h, lane_count.h).
#pragma once

#include "form_targets.h"

#ifndef NUMBERFILTERS_MAX_VECTOR_BITS
#define NUMBERFILTERS_MAX_VECTOR_BITS 512
#endif

#if defined(__x86_64__) && NUMBERFILTERS_MAX_VECTOR_BITS >= 256
// The AVX2 forms (the wheel's with FMA too): compiled on every x86-64
// build, taken only on a processor that has what each needs.
#define NUMBERFILTERS_HAVE_AVX2 1
#endif

#if defined(__x86_64__) && NUMBERFILTERS_MAX_VECTOR_BITS >= 512
// The AVX-512 forms, taken only on a processor that has every part each
// needs.
#define NUMBERFILTERS_HAVE_AVX512 1
#endif

#if NUMBERFILTERS_MAX_VECTOR_BITS >= 128 && (defined(__clang__) || __GNUC__ >= 12) &&                  \
    (defined(__x86_64__) || (defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__))
// The forms written once for 128-bit vectors (lanes_128.h), compiled for
// SSE on x86-64 and for Advanced SIMD on aarch64 (where its bytes are in
// little-endian order, which the window reader's widening to 16-bit lanes
// takes). Written in generic vectors, whose shuffles need GCC 12 or clang.
#define NUMBERFILTERS_HAVE_128 1
#endif

#if defined(__SSE2__) && NUMBERFILTERS_MAX_VECTOR_BITS >= 128
// The one-number checks of small numbers in the two tests with SSE2
// intrinsics, which every x86-64 processor has.
#define NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME 1
#define NUMBERFILTERS_HAVE_SSE2_SMALL_SUM 1
#endif

// The same switches as constants, for the choices of path to test against.
#ifdef NUMBERFILTERS_HAVE_128
inline constexpr bool built_with_128 = true;
#else
inline constexpr bool built_with_128 = false;
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
inline constexpr bool built_with_avx2 = true;
#else
inline constexpr bool built_with_avx2 = false;
#endif
#ifdef NUMBERFILTERS_HAVE_AVX512
inline constexpr bool built_with_avx512 = true;
#else
inline constexpr bool built_with_avx512 = false;
#endif
