// What the AVX-512 forms are written in: the AVX-512 intrinsics, and
// COMPILED_FOR_AVX512(features), which compiles a function for the instructions
// named. In every build of the programs these are the compiler's own
// (<immintrin.h> and its target attribute). In the test-only build with
// emulated AVX-512 (NUMBERFILTERS_EMULATED_AVX512) the same intrinsics, by
// the same names, are portable code (tests/emulated_avx512), and the
// attribute adds nothing: that build compiles the AVX-512 forms' files for
// AVX2 alone, so that they run, and are tested, on a processor without
// AVX-512.
#pragma once

#ifdef NUMBERFILTERS_EMULATED_AVX512
#include "emulated_avx512.h"
#define COMPILED_FOR_AVX512(features)
#else
#include <immintrin.h>
#include "form_targets.h"
#define COMPILED_FOR_AVX512(features) COMPILED_FOR(features)
#endif

// GCC 12's AVX-512 intrinsics fill the lanes they leave unmasked from an
// undefined vector, which its uninitialised-value warnings mistake for a
// read of an uninitialised variable: they are off in every file written in
// these intrinsics, from here on.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
