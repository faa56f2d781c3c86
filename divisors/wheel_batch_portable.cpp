// The portable steps of the batched trial division: the inverses made one
// candidate at a time, then the octave test with plain multiplications and
// minimums, which no processor needs a divider for.
#include "wheel_batch_kernel.h"

#include "wheel_divisor.h"

void make_wheel_inverses_portable(std::uint32_t first, std::uint32_t end, std::uint32_t* inverses)
{
    for (std::uint32_t turn = first; turn < end; ++turn)
        for (const std::uint32_t offset : wheel_offsets)
            *inverses++ = inverse_mod_2_32(30 * turn + offset);
}

namespace {

// Numbers taken through the runs together: few enough that their minimums
// stay close at hand, and a whole number of any processor's vectors, into
// which a compiler may put the loops over the lanes.
constexpr std::size_t block = 32;

// The octave test of numbers[0, count), count <= block: each number's least
// product over a run, then one comparison with the run's threshold.
inline void strike_block(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses, const octave_run* runs,
                  std::size_t run_count)
{
    bool hit[block] = {};
    std::size_t j = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        std::uint32_t least[block];
        for (std::size_t i = 0; i < count; ++i)
            least[i] = UINT32_MAX;
        for (; j < runs[r].end; ++j) {
            const std::uint32_t inverse = inverses[j];
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t product = numbers[i] * inverse;
                least[i] = product < least[i] ? product : least[i];
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            hit[i] = hit[i] || least[i] < runs[r].threshold;
    }
    for (std::size_t i = 0; i < count; ++i)
        numbers[i] = hit[i] ? 0 : numbers[i];
}

}  // namespace

void strike_divisible_portable(std::uint32_t* numbers, std::size_t count, const std::uint32_t* inverses,
                               const octave_run* runs, std::size_t run_count)
{
    std::size_t i = 0;
    for (; i + block <= count; i += block)
        strike_block(numbers + i, block, inverses, runs, run_count);
    strike_block(numbers + i, count - i, inverses, runs, run_count);
}
