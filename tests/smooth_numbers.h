// For the divisor-sum tests: the numbers made of 2, 3 and 5 alone, the part
// of a number perfectfilter's first check has factored, each with the
// smallest multiplier r such that sigma(f) divides 2 * f * q exactly when r
// divides q (for q prime to 2, 3 and 5 as much as to f).
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

struct smooth_part {
    std::uint64_t f;
    std::uint64_t sigma;       // the sum of all the divisors of f, f included
    std::uint64_t multiplier;  // sigma / gcd(sigma, 2f)
};

// Every f = 2^a 3^b 5^c below `top`, with its divisor sum by the divisors'
// pairs and its multiplier.
inline std::vector<smooth_part> smooth_parts_below(std::uint64_t top)
{
    std::vector<smooth_part> parts;
    for (std::uint64_t f2 = 1; f2 < top; f2 *= 2)
        for (std::uint64_t f3 = f2; f3 < top; f3 *= 3)
            for (std::uint64_t f = f3; f < top; f *= 5) {
                std::uint64_t sigma = 0;
                for (std::uint64_t d = 1; d * d <= f; ++d)
                    if (f % d == 0)
                        sigma += d + (d * d == f ? 0 : f / d);
                parts.push_back({f, sigma, sigma / std::gcd(sigma, 2 * f)});
            }
    return parts;
}
