// The portable step of the batched trial division: one plain multiplication
// and comparison per number and candidate, which no processor needs a
// divider for.
#include "wheel_batch_kernel.h"

void strike_divisible_portable(std::uint32_t* numbers, std::size_t count, const divisibility_test* tests,
                               std::size_t candidates)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t n = numbers[i];
        // Every candidate is tried, without a branch for each: the
        // multiplications of one number do not wait on each other.
        bool divisible = false;
        for (std::size_t j = 0; j < candidates; ++j)
            divisible |= n * tests[j].inverse <= tests[j].limit;
        numbers[i] = divisible ? 0 : n;
    }
}
