// Trial division over the wheel: the portable path and the choice of path.
#include "wheel_divisor.h"

std::uint32_t wheel_divisor_portable(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
    for (std::uint32_t turn = first; turn < end; ++turn) {
        for (const std::uint32_t offset : wheel_offsets) {
            const std::uint32_t d = 30 * turn + offset;
            // Candidates rise, so the first hit is the smallest divisor. A candidate equal to n
            // counts too: n = 37 over turns [0, 2) returns 37.
            if (n % d == 0)
                return d;
        }
    }
    return 0;
}

std::uint32_t wheel_divisor(std::uint32_t n, std::uint32_t first, std::uint32_t end)
{
#ifdef NUMBERFILTERS_HAVE_AVX2
    // Compiling the AVX2 form in does not mean this processor can run it, hence the run-time
    // check.
    if (processor_paths().wheel_divisor == wheel_divisor_path::avx2_fma)
        return wheel_divisor_avx2(n, first, end);
#endif
    return wheel_divisor_portable(n, first, end);
}
