// Why the test of one vector form is skipped, said in its skip message
// (shown by ctest -V, or by the test program itself): the form's name, the
// instructions it is compiled for (read from its name: avx512, avx2, 128),
// and whether this build leaves it out (the cap of the vectors' width, or
// a processor architecture without it) or this processor lacks them.
#pragma once

#include <string>
#include <string_view>

#include "vector_widths.h"

inline std::string skip_reason(std::string_view form)
{
    std::string_view kind = "vector";  // the form's kind, and the instructions it needs
    std::string_view instructions = "vector instructions";
    bool built = true;
    int bits = 0;
    if (form.find("avx512") != std::string_view::npos) {
        kind = instructions = "AVX-512";
        built = built_with_avx512;
        bits = 512;
    } else if (form.find("avx2") != std::string_view::npos) {
        kind = instructions = "AVX2";
        built = built_with_avx2;
        bits = 256;
    } else if (form.find("128") != std::string_view::npos) {
        kind = "128-bit";
        instructions = "128-bit instructions (SSE2 or SSE4.1, or Advanced SIMD)";
        built = built_with_128;
        bits = 128;
    }
    std::string reason = std::string(form) + " skipped: ";
    if (built)
        return reason += "this processor lacks the " + std::string(instructions) + " it is compiled for";
    if (NUMBERFILTERS_MAX_VECTOR_BITS < bits)
        return reason += "this build leaves out its " + std::string(kind) + " form (vectors capped at " +
                         std::to_string(NUMBERFILTERS_MAX_VECTOR_BITS) + " bits)";
    return reason += "this build has no " + std::string(kind) + " form for this processor architecture";
}
