// Reading the processor's features: cpuid through the compiler's built-ins
// on x86-64, the kernel's hardware capabilities on aarch64 Linux.
#include "processor_features.h"

#if defined(__aarch64__) && defined(__linux__)
#include <sys/auxv.h>
#endif

processor_features read_processor_features()
{
    processor_features has{};
#if defined(__x86_64__)
    __builtin_cpu_init();
    has.sse2 = __builtin_cpu_supports("sse2");
    has.sse3 = __builtin_cpu_supports("sse3");
    has.ssse3 = __builtin_cpu_supports("ssse3");
    has.sse41 = __builtin_cpu_supports("sse4.1");
    has.avx2 = __builtin_cpu_supports("avx2");
    has.fma = __builtin_cpu_supports("fma");
    has.bmi = __builtin_cpu_supports("bmi");
    has.popcnt = __builtin_cpu_supports("popcnt");
    has.avx512f = __builtin_cpu_supports("avx512f");
    has.avx512bw = __builtin_cpu_supports("avx512bw");
    has.avx512vl = __builtin_cpu_supports("avx512vl");
    has.avx512dq = __builtin_cpu_supports("avx512dq");
    has.avx512cd = __builtin_cpu_supports("avx512cd");
    has.avx512vbmi = __builtin_cpu_supports("avx512vbmi");
    has.avx512vbmi2 = __builtin_cpu_supports("avx512vbmi2");
#elif defined(__aarch64__) && defined(__linux__)
    // HWCAP_ASIMD, bit 1 of AT_HWCAP (asm/hwcap.h).
    has.asimd = (getauxval(AT_HWCAP) & (1ul << 1)) != 0;
#elif defined(__aarch64__)
    has.asimd = true;  // ARMv8-A makes it part of every processor
#endif
    return has;
}

const processor_features& this_processor()
{
    static const processor_features features = read_processor_features();
    return features;
}
