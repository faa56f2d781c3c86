// perfectfilter's count of the large numbers of a batch: the choice of the
// vector first check, and the plain count by is_perfect behind it.
#include "count_large_perfect.h"

#include "is_perfect.h"

std::size_t count_large_perfect_portable(std::uint32_t* numbers, std::size_t count)
{
    std::size_t reported = 0;
    for (std::size_t i = 0; i < count; ++i)
        reported += is_perfect(static_cast<std::int32_t>(numbers[i]));
    return reported;
}

std::size_t count_large_perfect(std::uint32_t* numbers, std::size_t count)
{
    switch (processor_paths().first_check) {
#ifdef NUMBERFILTERS_HAVE_AVX512
    case first_check_path::avx512:
        return count_large_perfect_avx512(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    case first_check_path::avx2:
        return count_large_perfect_avx2(numbers, count);
#endif
#ifdef NUMBERFILTERS_HAVE_128
    case first_check_path::lanes_128:
        return count_large_perfect_128(numbers, count);
#endif
    default:
        break;
    }
    return count_large_perfect_portable(numbers, count);
}
