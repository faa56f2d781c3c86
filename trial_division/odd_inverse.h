// The inverse of an odd number modulo a power of two, which the divider-free
// divisibility tests multiply by: d divides n exactly when n times d's
// inverse is small, modulo 2^32 in the batched trial division and modulo
// 2^16 in the small-number counts.
#pragma once

#include <cstdint>

// d's inverse modulo 2^32, for odd d, by Newton's iteration. x = d is right
// to 3 bits, as d * d = 1 (mod 8) for every odd d (d = 2k + 1 gives
// d * d = 4k(k + 1) + 1, and k(k + 1) is even). If d * x = 1 + e (mod 2^32)
// with e a multiple of 2^j, then d * x * (2 - d * x) = (1 + e)(1 - e) =
// 1 - e^2, and e^2 is a multiple of 2^2j: each step doubles the bits, 3, 6,
// 12, 24, 48, so four steps reach all 32. The arithmetic wraps modulo 2^32
// in unsigned integers, which is the point. Its low 16 bits are d's inverse
// modulo 2^16, as d * x = 1 (mod 2^32) holds modulo 2^16 too.
constexpr std::uint32_t inverse_mod_2_32(std::uint32_t d)
{
    std::uint32_t x = d;
    for (int step = 0; step < 4; ++step)
        x *= 2 - d * x;
    return x;
}
