// The wheel of 2, 3, 5 and 7 that the batched trial division steps its
// candidates over: once 2, 3, 5 and 7 have been tried, only numbers prime to
// 210 can be the next prime factor, and those are 48 in every 210, 0.86 of
// the wheel of 30's eight in every thirty.
#pragma once

#include <cstddef>
#include <cstdint>

// Turn t of the wheel holds the 48 candidates 210t + r for r in this list:
// the numbers from 11 to 211 that are prime to 210, in increasing order. The
// numbers 212 to 220 all share a factor with 210 (each is even or a multiple
// of 3, 5 or 7: 213 = 3 * 71, 215 = 5 * 43, 217 = 7 * 31, 219 = 3 * 73), so
// turn t covers every number of (210t + 10, 210t + 220] prime to 210, and
// the turns together hold every number above 10 that is prime to 210, each
// once, in increasing order: among them every prime above 7.
alignas(64) inline constexpr std::uint32_t wheel_210_residues[48] = {
    11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  53,  59,  61,  67,  71,
    73,  79,  83,  89,  97,  101, 103, 107, 109, 113, 121, 127, 131, 137, 139, 143,
    149, 151, 157, 163, 167, 169, 173, 179, 181, 187, 191, 193, 197, 199, 209, 211};

inline constexpr std::uint32_t wheel_210_turn = 210;
inline constexpr std::size_t wheel_210_spokes = sizeof wheel_210_residues / sizeof wheel_210_residues[0];

// Candidate k of the wheel, counting from 0: 11, 13, 17, ..., 211, 221, ...
// Two candidates in a row differ by at most 10 (199 to 209, and 211 to the
// next turn's 221), and candidate k is at least k + 11.
constexpr std::uint32_t wheel_210_candidate(std::uint32_t k)
{
    return wheel_210_turn * (k / wheel_210_spokes) + wheel_210_residues[k % wheel_210_spokes];
}
