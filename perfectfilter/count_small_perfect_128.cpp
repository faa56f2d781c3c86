// How many small numbers perfectfilter reports in 128-bit vectors (SSE2 on
// x86-64, Advanced SIMD on aarch64): eight numbers in the 16-bit lanes of a
// vector (small_perfect_lanes.h).
#include "count_small_perfect.h"

#ifdef NUMBERFILTERS_HAVE_128

#include "lanes_128.h"
#include "small_perfect_lanes.h"

std::size_t count_small_perfect_128(const std::uint16_t* numbers, std::size_t count)
{
    return small_perfect_lanes::count<lanes_128::u16x8>(numbers, count);
}

#endif
