// The bound of trial division: the floor of a number's square root.
#pragma once

#include <cmath>
#include <cstdint>

// floor(sqrt(m)) for m < 2^31. The square root in double precision is
// correctly rounded, and exact when m is a square (its root is below 2^16,
// which a double holds exactly). When m is not a square, sqrt(m) lies
// between two integers r and r + 1 with (r + 1)^2 >= m + 1, so
// r + 1 - sqrt(m) >= (m + 1 - m) / (r + 1 + sqrt(m)) > 1 / 2^17, far more
// than the rounding error of at most 2^-37 near 2^16: the rounded root stays
// below r + 1, and the conversion truncates it to r.
inline std::uint32_t square_root(std::uint32_t m)
{
    return static_cast<std::uint32_t>(std::sqrt(static_cast<double>(m)));
}
