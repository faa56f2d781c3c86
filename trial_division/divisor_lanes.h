// Sixteen candidate divisors in 16-bit SSE2 lanes, each with the multiplier
// that turns division by it into one multiplication: the small-number checks
// of both tests are built on them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)

#include <emmintrin.h>

struct divisor_lanes {
    alignas(16) std::uint16_t d[16];
    alignas(16) std::uint16_t inverse[16];  // ceil(2^16 / d)
};

constexpr divisor_lanes make_divisor_lanes(const std::uint16_t (&candidates)[16])
{
    divisor_lanes lanes{};
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t d = candidates[i];
        lanes.d[i] = static_cast<std::uint16_t>(d);
        lanes.inverse[i] = static_cast<std::uint16_t>((65536 + d - 1) / d);
    }
    return lanes;
}

// The eight candidates from `first` (0 or 8).
inline __m128i lane_divisors(const divisor_lanes& lanes, std::size_t first)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.d + first));
}

// floor(n / d) for the eight candidates d from `first`, with n in every lane
// of `number`, exact whenever n * d < 2^16: with M = ceil(2^16 / d) =
// (2^16 + e) / d, 0 <= e < d, the high half of n * M is floor(n / d +
// n * e / (d * 2^16)); as n * e < n * d < 2^16, the added term is below 1 / d
// and cannot carry the quotient past the next integer. Then d divides n
// exactly when the quotient times d gives n back.
inline __m128i lane_quotients(__m128i number, const divisor_lanes& lanes, std::size_t first)
{
    return _mm_mulhi_epu16(number, _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.inverse + first)));
}

#endif
