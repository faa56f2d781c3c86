// Prints the vector paths this processor takes, for the emulated-processor
// check: "wheel WHEEL windows WINDOWS", each portable, sse2, avx2, avx512 or
// avx2_fma.
#include <cstdio>

#include "plain_numbers.h"
#include "wheel_divisor.h"

int main()
{
    const char* const wheel = processor_wheel_path() == wheel_path::avx2_fma ? "avx2_fma" : "portable";
    const window_path windows = processor_window_path();
    const char* const window = windows == window_path::avx512 ? "avx512"
                               : windows == window_path::avx2 ? "avx2"
                               : windows == window_path::sse2 ? "sse2"
                                                              : "portable";
    std::printf("wheel %s windows %s\n", wheel, window);
    return 0;
}
