// The divisor sum of a large number, as perfectfilter's test needs it: by
// factoring, and only as far as it can still make the number reported.
#pragma once

#include <cstdint>

// Whether the sum of the divisors of n below n, taken modulo 2^32, equals n,
// given the sum `sigma` of all its divisors (n included): whether sigma is
// 2n + j * 2^32 for some j >= 0.
inline bool is_reported_sum(std::uint32_t n, std::uint64_t sigma)
{
    return static_cast<std::uint32_t>(sigma - n) == n;
}

// The sum of all the divisors of n >= 1 (n included), exactly; or 0 once the
// factoring has shown that the sum cannot be a reported one, so that it
// stops early.
std::uint64_t divisor_sum_or_zero(std::uint32_t n);

// The same factoring with no early stop: the sum of all the divisors of
// n >= 1, exactly, for the tests of the factoring itself.
std::uint64_t divisor_sum(std::uint32_t n);
