// How many small numbers perfectfilter reports, one at a time on any
// processor: the vector counts' test (small_perfect_lanes.h) in a vector of
// a single 16-bit lane, which the compiler makes plain integer code of, so
// that each odd candidate from 3 to 31 costs a multiplication and two
// comparisons, with no division and no branch.
#include "count_small_perfect.h"

#include "small_perfect_lanes.h"

namespace {

using u16x1 = std::uint16_t __attribute__((vector_size(2)));

}  // namespace

std::size_t count_small_perfect_portable(const std::uint16_t* numbers, std::size_t count)
{
    return small_perfect_lanes::count<u16x1>(numbers, count);
}
