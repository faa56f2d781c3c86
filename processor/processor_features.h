// What this processor has of the instructions that the vector paths are
// compiled for: read from the processor itself (cpuid on x86-64, the
// auxiliary vector on aarch64 Linux), once for the stages, before main.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string_view>

struct processor_features {
    // x86-64
    bool sse2;
    bool sse3;
    bool ssse3;
    bool sse41;
    bool sse42;
    bool popcnt;
    bool avx;
    bool avx2;
    bool f16c;
    bool fma;
    bool bmi;
    bool avx512f;
    bool avx512bw;
    bool avx512vl;
    bool avx512dq;
    bool avx512cd;
    bool avx512vbmi;
    bool avx512vbmi2;
    bool avx512bitalg;
    // aarch64: Advanced SIMD, which every ARMv8-A processor has
    bool asimd;
};

// Each feature by the name that the compiler's target attribute gives it.
struct named_feature {
    std::string_view name;
    bool processor_features::*has;
};
inline constexpr named_feature every_feature[] = {
    {"sse2", &processor_features::sse2},
    {"sse3", &processor_features::sse3},
    {"ssse3", &processor_features::ssse3},
    {"sse4.1", &processor_features::sse41},
    {"sse4.2", &processor_features::sse42},
    {"popcnt", &processor_features::popcnt},
    {"avx", &processor_features::avx},
    {"avx2", &processor_features::avx2},
    {"f16c", &processor_features::f16c},
    {"fma", &processor_features::fma},
    {"bmi", &processor_features::bmi},
    {"avx512f", &processor_features::avx512f},
    {"avx512bw", &processor_features::avx512bw},
    {"avx512vl", &processor_features::avx512vl},
    {"avx512dq", &processor_features::avx512dq},
    {"avx512cd", &processor_features::avx512cd},
    {"avx512vbmi", &processor_features::avx512vbmi},
    {"avx512vbmi2", &processor_features::avx512vbmi2},
    {"avx512bitalg", &processor_features::avx512bitalg},
    {"asimd", &processor_features::asimd},
};

// Sets in `named` the features the comma-separated list `target` names (the
// names above); false at the first name not among them. (The list is walked
// without substr past a comma, whose check of the place would throw: the
// programs need no C++ run-time library.)
constexpr bool read_names(std::string_view target, processor_features& named)
{
    while (!target.empty()) {
        const std::size_t comma = target.find(',');
        const std::string_view name = target.substr(0, comma);
        bool known = false;
        for (const named_feature& feature : every_feature) {
            if (feature.name == name) {
                named.*feature.has = true;
                known = true;
            }
        }
        if (!known)
            return false;
        if (comma == std::string_view::npos)
            target = {};
        else
            target.remove_prefix(comma + 1);
    }
    return true;
}

// The features a target names, as a comma-separated list of the names
// above (form_targets.h); a name not among them is no constant expression,
// so a target with one does not compile (stage_paths.h checks every target).
constexpr processor_features features_named(std::string_view target)
{
    processor_features named{};
    if (!read_names(target, named))
        std::abort();  // a target names a feature the processor layer does not read
    return named;
}

// Whether every name in the comma-separated list `target` is one of the
// names above.
constexpr bool names_only_known_features(std::string_view target)
{
    processor_features named{};
    return read_names(target, named);
}

// Whether `has` has every feature `target` names.
constexpr bool has_every_feature(const processor_features& has, std::string_view target)
{
    const processor_features needs = features_named(target);
    for (const named_feature& feature : every_feature) {
        if (needs.*feature.has && !(has.*feature.has))
            return false;
    }
    return true;
}

// The features of the processor running this, read at each call: all false
// on a processor with none of these instruction sets. The stages take the
// paths chosen from them once (processor_paths(), stage_paths.h).
processor_features this_processor();
