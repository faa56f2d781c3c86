// What this processor has of the instructions that the vector paths are
// compiled for: read from the processor itself (cpuid on x86-64, the
// auxiliary vector on aarch64 Linux), once, by the first stage that asks.
#pragma once

struct processor_features {
    // x86-64
    bool sse2;
    bool sse3;
    bool ssse3;
    bool sse41;
    bool avx2;
    bool fma;
    bool bmi;
    bool popcnt;
    bool avx512f;
    bool avx512bw;
    bool avx512vl;
    bool avx512dq;
    bool avx512cd;
    bool avx512vbmi;
    bool avx512vbmi2;
    // aarch64: Advanced SIMD, which every ARMv8-A processor has
    bool asimd;
};

// The features of the processor running this: all false on a processor
// with none of these instruction sets.
processor_features read_processor_features();

// The same, read on the first call and kept, unchanged, for the rest of the
// run.
const processor_features& this_processor();
