// The switches that say which vector paths of the number tests this build
// compiles, all defined here. None is defined in a portable build
// (NUMBERFILTERS_PORTABLE), which keeps only the plain integer code.
#pragma once

#if defined(__x86_64__) && !defined(NUMBERFILTERS_PORTABLE)
// The wheel with AVX2 and FMA vectors: compiled on every x86-64 build, taken
// only on a processor that has both.
#define NUMBERFILTERS_HAVE_AVX2 1
// The batched trial division with AVX-512 F vectors, taken only on a
// processor that has it.
#define NUMBERFILTERS_HAVE_AVX512 1
#endif

#if defined(__SSE2__) && !defined(NUMBERFILTERS_PORTABLE)
// The small-number checks and counts of the two tests with SSE2 vectors,
// which every x86-64 processor has.
#define NUMBERFILTERS_HAVE_SSE2_SMALL_PRIME 1
#define NUMBERFILTERS_HAVE_SSE2_SMALL_SUM 1
#endif
