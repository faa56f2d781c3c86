// The portable steps of the batched trial division: the inverses made one
// candidate at a time, then the octave test with plain multiplications and
// comparisons, which no processor needs a divider for.
#include "wheel_batch_kernel.h"

void make_wheel_inverses_portable(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses)
{
    for (std::uint32_t k = row_size * first; k < row_size * end; ++k)
        *inverses++ = inverse_mod_2_32(wheel_210_candidate(k));
}

// One candidate at a time over the whole batch, with its run's threshold:
// the numbers are independent of each other, so the multiplications do not
// wait on each other, and a compiler may put the loop over the numbers into
// whatever vectors the processor has. A struck number stays struck, as
// 0 * inverse = 0 is below every threshold. (Not the vector forms' minimum
// of a run's products: SSE2, all the compiler may assume here, has no
// unsigned minimum and no 32-bit multiplication of its own; bench/RECORD.md,
// "The batched trial division's choices".)
void strike_divisible_portable(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses,
                               const octave_run* runs, std::size_t run_count)
{
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        const std::uint32_t threshold = runs[r].threshold;
        for (; j < runs[r].end; ++j) {
            const std::uint32_t inverse = inverses[j];
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t n = numbers[i];
                numbers[i] = n * inverse < threshold ? 0 : n;
            }
        }
    }
}
