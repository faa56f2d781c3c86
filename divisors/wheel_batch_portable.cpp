// The portable steps of the batched trial division: the tests made one
// candidate at a time, then one plain multiplication and comparison per
// number and candidate, which no processor needs a divider for.
#include "wheel_batch_kernel.h"

#include "wheel_divisor.h"

void make_wheel_tests_portable(std::uint32_t first, std::uint32_t end, divisibility_test* tests)
{
    for (std::uint32_t turn = first; turn < end; ++turn)
        for (const std::uint32_t offset : wheel_offsets)
            *tests++ = test_of(30 * turn + offset);
}

// One candidate at a time over the whole batch: the numbers are independent
// of each other, so the multiplications do not wait on each other, and a
// compiler may put the loop over the numbers into whatever vectors the
// processor has. A struck number stays struck, as 0 * inverse = 0 <= limit.
void strike_divisible_portable(std::uint32_t* numbers, std::size_t count, const divisibility_test* tests,
                               std::size_t candidates)
{
    for (std::size_t j = 0; j < candidates; ++j) {
        const std::uint32_t inverse = tests[j].inverse;
        const std::uint32_t limit = tests[j].limit;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t n = numbers[i];
            numbers[i] = n * inverse <= limit ? 0 : n;
        }
    }
}
