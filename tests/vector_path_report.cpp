// Prints the vector paths this processor takes, for the emulated-processor
// check: "wheel WHEEL batch BATCH check CHECK windows WINDOWS", each
// portable, 128, avx2, avx512 or avx2_fma.
#include <cstdio>

#include "first_check.h"
#include "plain_numbers.h"
#include "wheel_batch.h"
#include "wheel_divisor.h"

// Each stage is asked separately for its path, as one processor can give them different widths.
// The exit status is 0 whichever paths are taken, so only the printed text tells them apart.
int main()
{
    const char* const wheel = processor_wheel_path() == wheel_path::avx2_fma ? "avx2_fma" : "portable";
    const batch_path batches = processor_batch_path();
    const char* const batch = batches == batch_path::avx512 ? "avx512"
                              : batches == batch_path::avx2 ? "avx2"
                                                            : "portable";
    const first_check_path checks = processor_first_check_path();
    const char* const check = checks == first_check_path::avx512 ? "avx512"
                              : checks == first_check_path::avx2 ? "avx2"
                                                                 : "portable";
    const window_path windows = processor_window_path();
    // The tests are for equality and the last arm takes whatever is left, so a path added to the
    // enum prints as portable until it gets an arm here.
    const char* const window = windows == window_path::avx512 ? "avx512"
                               : windows == window_path::avx2 ? "avx2"
                               : windows == window_path::lanes_128 ? "128"
                                                              : "portable";
    // With the widest path at every stage the line reads "wheel avx2_fma batch avx512 check avx512
    // windows avx512".
    std::printf("wheel %s batch %s check %s windows %s\n", wheel, batch, check, window);
    return 0;
}
