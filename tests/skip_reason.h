// Why the test of one vector form is skipped, said in its skip message
// (shown by ctest -V, or by the test program itself): the form's name, the
// instructions it is compiled for (read from its name: avx512, avx2, 128),
// and whether this build leaves it out (the cap of the vectors' width, or
// a processor architecture without it) or this processor lacks them.
#pragma once

#include <string>
#include <string_view>

#include "vector_paths.h"

inline std::string skip_reason(std::string_view form)
{
    std::string_view instructions = "its vector instructions";
    bool built = true;
    if (form.find("avx512") != std::string_view::npos) {
        instructions = "AVX-512";
        built = built_with_avx512;
    } else if (form.find("avx2") != std::string_view::npos) {
        instructions = "AVX2";
        built = built_with_avx2;
    } else if (form.find("128") != std::string_view::npos) {
        instructions = "128-bit vectors (SSE2 or SSE4.1, or Advanced SIMD)";
        built = built_with_128;
    }
    std::string reason = std::string(form) + " skipped: ";
    if (built)
        return reason += "this processor lacks the " + std::string(instructions) + " it is compiled for";
    return reason += "this build has no " + std::string(instructions) + " form (vectors capped at " +
                     std::to_string(NUMBERFILTERS_MAX_VECTOR_BITS) + " bits, or none for this processor architecture)";
}
