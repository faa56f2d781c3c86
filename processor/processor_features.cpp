// Reading the processor's features: cpuid through the compiler's built-ins
// on x86-64, the kernel's hardware capabilities on aarch64 Linux.
#include "processor_features.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif
#if defined(__aarch64__) && defined(__linux__)
#include <sys/auxv.h>
#endif

processor_features this_processor()
{
    processor_features has{};
#if defined(__x86_64__)
    __builtin_cpu_init();
    has.sse2 = __builtin_cpu_supports("sse2");
    has.sse3 = __builtin_cpu_supports("sse3");
    has.ssse3 = __builtin_cpu_supports("ssse3");
    has.sse41 = __builtin_cpu_supports("sse4.1");
    has.sse42 = __builtin_cpu_supports("sse4.2");
    has.popcnt = __builtin_cpu_supports("popcnt");
    has.avx = __builtin_cpu_supports("avx");
    has.avx2 = __builtin_cpu_supports("avx2");
    // Not every compiler's built-in knows F16C (clang 14's does not):
    // bit 29 of ecx in cpuid leaf 1. It needs AVX's registers, which every
    // target that names it names too.
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    has.f16c = __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
    has.fma = __builtin_cpu_supports("fma");
    has.bmi = __builtin_cpu_supports("bmi");
    has.avx512f = __builtin_cpu_supports("avx512f");
    has.avx512bw = __builtin_cpu_supports("avx512bw");
    has.avx512vl = __builtin_cpu_supports("avx512vl");
    has.avx512dq = __builtin_cpu_supports("avx512dq");
    has.avx512cd = __builtin_cpu_supports("avx512cd");
    has.avx512vbmi = __builtin_cpu_supports("avx512vbmi");
    has.avx512vbmi2 = __builtin_cpu_supports("avx512vbmi2");
    has.avx512bitalg = __builtin_cpu_supports("avx512bitalg");
#ifdef NUMBERFILTERS_EMULATED_AVX512
    // The test-only build with emulated AVX-512 (intrinsics_avx512.h)
    // compiles its AVX-512 forms for AVX2, FMA, BMI1 and POPCNT alone: a
    // processor with those runs every part of AVX-512 they ask for.
    if (has.avx2 && has.fma && has.bmi && has.popcnt)
        has.avx512f = has.avx512bw = has.avx512vl = has.avx512dq = has.avx512cd = has.avx512vbmi = has.avx512vbmi2 =
            has.avx512bitalg = true;
#endif
#elif defined(__aarch64__) && defined(__linux__)
    // HWCAP_ASIMD, bit 1 of AT_HWCAP (asm/hwcap.h).
    has.asimd = (getauxval(AT_HWCAP) & (1ul << 1)) != 0;
#elif defined(__aarch64__)
    has.asimd = true;  // ARMv8-A makes it part of every processor
#endif
    return has;
}
