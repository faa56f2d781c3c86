// This processor's paths, and their names for the path report.
#include "stage_paths.h"

namespace {

// The instructions a 128-bit form is compiled for, `x86` on x86-64.
constexpr const char* lanes_128_instructions(const char* x86)
{
#if defined(__aarch64__)
    (void)x86;
    // `x86` is dropped here, so callers that pass "sse2", "ssse3" or "sse4.1" all report "asimd"
    // on aarch64.
    return "asimd";
#else
    return x86;
#endif
}

constexpr path_name portable{0, "portable"};

// The paths, chosen once, before main and before every object made before
// main elsewhere (which may ask for them): a constant made then needs no
// lock around its first use, and so no C++ run-time library.
// (this_processor() readies the compiler's reading of cpuid itself, so it
// works this early.)
#if defined(__GNUC__)
[[gnu::init_priority(200)]]
#endif
const stage_paths this_processors_paths = paths_for(this_processor());

}  // namespace

const stage_paths& processor_paths()
{
    return this_processors_paths;
}

path_name name_of(wheel_divisor_path path)
{
    return path == wheel_divisor_path::avx2_fma ? path_name{256, "avx2_fma"} : portable;
}

path_name name_of(wheel_batch_path path)
{
    switch (path) {
    case wheel_batch_path::avx512:
        return {512, "avx512"};
    case wheel_batch_path::avx2:
        return {256, "avx2"};
    case wheel_batch_path::lanes_128:
        return {128, lanes_128_instructions("sse4.1")};
    default:
        return portable;
    }
}

path_name name_of(small_count_path path)
{
    switch (path) {
    case small_count_path::avx512:
        return {512, "avx512"};
    case small_count_path::avx2:
        return {256, "avx2"};
    case small_count_path::lanes_128:
        return {128, lanes_128_instructions("sse2")};
    default:
        return portable;
    }
}

path_name name_of(first_check_path path)
{
    switch (path) {
    case first_check_path::avx512:
        return {512, "avx512"};
    case first_check_path::avx2:
        return {256, "avx2"};
    case first_check_path::lanes_128:
        return {128, lanes_128_instructions("sse4.1")};
    default:
        return portable;
    }
}

path_name name_of(reader_path path)
{
    switch (path) {
    case reader_path::avx512:
        return {512, "avx512"};
    case reader_path::avx2:
        return {256, "avx2"};
    case reader_path::stride_128:
        return {128, lanes_128_instructions("ssse3")};
    case reader_path::window_128:
        return {128, lanes_128_instructions("sse2")};
    default:
        return portable;
    }
}

path_name name_of(split_path path)
{
    switch (path) {
    case split_path::avx512:
        return {512, "avx512"};
    case split_path::avx2:
        return {256, "avx2"};
    case split_path::lanes_128:
        return {128, lanes_128_instructions("sse4.1")};
    default:
        return portable;
    }
}
