// How many small numbers perfectfilter reports, with SSE2: eight numbers in
// the 16-bit lanes of a vector (small_perfect_lanes.h).
#include "count_small_perfect.h"

#ifdef NUMBERFILTERS_HAVE_SSE2_SMALL_SUM

#include "small_perfect_lanes.h"

std::size_t count_small_perfect_sse2(const std::uint16_t* numbers, std::size_t count)
{
    return small_perfect_lanes::count<lanes_of_8>(numbers, count);
}

#endif
