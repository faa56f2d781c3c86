// splitmix64: a fixed, portable sequence of 64-bit numbers, so the
// benchmark's numbers are the same on every run and every machine.
#pragma once

#include <cstdint>

inline std::uint64_t splitmix_next(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}
