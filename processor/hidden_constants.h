// Constants a loop reads rather than builds: hidden from the optimiser once
// they are made before the loop.
#pragma once

// The constants of a loop, made once before it: hidden from the optimiser,
// which would otherwise build each again from immediates in every turn of
// the loop (a move, a move to a vector and a broadcast each) or turn a
// multiplication by one into shifts and additions; so the loop reads them,
// from registers or memory.
template <typename T>
[[gnu::always_inline]] inline void hide_constants(T& constants)
{
    __asm__("" : "+m"(constants));
}
