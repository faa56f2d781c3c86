// Splitting a batch by size: the portable form and the choice of form.
#include "split_by_size.h"

#include "stage_paths.h"

// Splits a batch into small and large numbers, in plain integers or through the vector form
// processor_paths() names. The two counts double as write positions. Neither passes the index of
// the number being read, so the portable form stays within size entries of each array.
split_sizes split_by_size_portable(const std::int32_t* numbers, std::size_t size, std::uint32_t limit,
                                   bool odd_only, std::uint16_t* small, std::uint32_t* large)
{
    split_sizes counts{0, 0};
    const std::uint32_t keep_even = odd_only ? 0 : 1;
    auto split_one = [&](std::int32_t number) {
        // A negative number becomes 2^31 or more here, so it goes with the large ones.
        const auto n = static_cast<std::uint32_t>(number);
        const bool is_small = n < limit;
        small[counts.small] = static_cast<std::uint16_t>(n);
        large[counts.large] = n;
        counts.small += is_small;
        // With odd_only, 10 at or above the limit adds (10 | 0) & 1 = 0 and the next write
        // replaces it; otherwise (10 | 1) & 1 = 1 keeps it.
        counts.large += is_small ? 0 : (n | keep_even) & 1;
    };
    std::size_t i = 0;
    // i never exceeds size, so this unsigned difference cannot wrap.
    for (; size - i >= 8; i += 8) {
        bool all_small = true;
        for (std::size_t j = 0; j < 8; ++j)
            all_small &= static_cast<std::uint32_t>(numbers[i + j]) < limit;
        if (all_small) {
            for (std::size_t j = 0; j < 8; ++j)
                small[counts.small + j] = static_cast<std::uint16_t>(numbers[i + j]);
            counts.small += 8;
        } else {
            for (std::size_t j = 0; j < 8; ++j)
                split_one(numbers[i + j]);
        }
    }
    for (; i < size; ++i)
        split_one(numbers[i]);
    return counts;
}

split_sizes split_by_size(const std::int32_t* numbers, std::size_t size, std::uint32_t limit, bool odd_only,
                          std::uint16_t* small, std::uint32_t* large)
{
    switch (processor_paths().split) {
#ifdef NUMBERFILTERS_HAVE_AVX512
    case split_path::avx512:
        return split_by_size_avx512(numbers, size, limit, odd_only, small, large);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    case split_path::avx2:
        return split_by_size_avx2(numbers, size, limit, odd_only, small, large);
#endif
#ifdef NUMBERFILTERS_HAVE_128
    case split_path::lanes_128:
        return split_by_size_128(numbers, size, limit, odd_only, small, large);
#endif
    // Also takes any path whose case is compiled out.
    default:
        return split_by_size_portable(numbers, size, limit, odd_only, small, large);
    }
}
