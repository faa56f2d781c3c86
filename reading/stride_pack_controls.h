// The fixed strides' packing of values at the numbers' last digits, the
// same at 256 and at 128 bits (stride_reader_avx2.cpp, stride_reader_128.cpp):
// for each of the 256 masks of eight bytes, the byte-shuffle control that
// moves the 16-bit values at the set bits (one 16-byte vector) to the start,
// in order, each widened to 32 bits, the rest zero. One constant table of
// 4 KiB, made once at compile time.
#pragma once

#include <array>
#include <cstdint>

// Lane j takes the two bytes of the value at the j-th set bit, then two
// zeros (index 0x80). Eight bytes hold at most four numbers' last digits,
// as a byte that is no digit follows each; a mask with more set bits, which
// no text gives, packs its first four.
struct stride_pack_control {
    alignas(16) std::uint8_t index[16];
};

constexpr std::array<stride_pack_control, 256> make_stride_pack_controls()
{
    std::array<stride_pack_control, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint8_t* index = table[mask].index;
        for (unsigned i = 0; i < 16; ++i)
            index[i] = 0x80;  // a zero byte
        unsigned lane = 0;
        for (unsigned bit = 0; bit < 8 && lane < 4; ++bit) {
            if ((mask >> bit & 1) == 0)
                continue;
            index[4 * lane] = static_cast<std::uint8_t>(2 * bit);
            index[4 * lane + 1] = static_cast<std::uint8_t>(2 * bit + 1);
            ++lane;
        }
    }
    return table;
}

alignas(64) inline constexpr std::array<stride_pack_control, 256> stride_pack_controls = make_stride_pack_controls();
