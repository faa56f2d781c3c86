// What each byte of a 32-byte window of text is, as bit masks (bit i for the
// byte at offset i): the classes the block run tells apart. The portable
// form works on eight bytes at a time in plain integers; the 128-bit form,
// one source for SSE2 on x86-64 and Advanced SIMD on aarch64, is in
// window_classes_128.h, and the AVX2 form in window_reader_avx2.cpp.
#pragma once

#include <cstdint>

#include "scan_number.h"
#include "taken_bytes.h"
#include "vector_widths.h"

inline constexpr unsigned window_size = 32;

struct window_classes {
    std::uint32_t digits;  // '0' to '9'
    // The bytes the block run takes (taken_bytes.h). A carriage return or a
    // '+' in the last byte has nothing seen after it and is not taken.
    std::uint32_t taken;
};

namespace window_detail {

constexpr std::uint64_t high_bits = 0x8080808080808080u;

// The high bit of each byte of `chunk` that is zero. Exact: with the high
// bits cleared, adding 0x7f to a byte carries into its high bit exactly when
// the byte is not zero, and no byte carries into the next.
constexpr std::uint64_t zero_flags(std::uint64_t chunk)
{
    const std::uint64_t low = chunk & ~high_bits;
    return ~((low + 0x7f7f7f7f7f7f7f7fu) | chunk) & high_bits;
}

constexpr std::uint64_t equal_flags(std::uint64_t chunk, unsigned char c)
{
    return zero_flags(chunk ^ (0x0101010101010101u * c));
}

// The high bit of each byte of `chunk` from `first` to first + count - 1
// (first + count at most 0x80), as digit_flags finds the digits.
constexpr std::uint64_t range_flags(std::uint64_t chunk, unsigned char first, unsigned char count)
{
    const std::uint64_t set = chunk | high_bits;
    const std::uint64_t at_least_first = set - 0x0101010101010101u * first;
    const std::uint64_t past_last = set - 0x0101010101010101u * static_cast<unsigned char>(first + count);
    return at_least_first & ~past_last & ~chunk & high_bits;
}

// The high bits of the eight bytes gathered into one byte, the first byte's
// in the lowest place: each bit lands in its own place of the top byte, and
// no two partial products overlap.
constexpr std::uint32_t gather_flags(std::uint64_t flags)
{
    return static_cast<std::uint32_t>(((flags >> 7) * 0x0102040810204080u) >> 56);
}

}  // namespace window_detail

// The classes of the 32 bytes at p, eight at a time. The bytes taken are
// first judged without the '+' (a carriage return's line feed from the
// chunk's flags moved a byte down, the next chunk's first byte after its
// last); where that takes every byte, a '+' changes nothing, and where it
// leaves one, the whole judgement is made again with the '+'.
inline window_classes classify_window_portable(const char* p)
{
    using namespace window_detail;
    std::uint64_t chunks[4];
    std::uint64_t line_feed[4];
    for (unsigned i = 0; i < 4; ++i) {
        chunks[i] = load_chunk(p + 8 * i);
        line_feed[i] = equal_flags(chunks[i], '\n');
    }
    std::uint32_t digits = 0;
    std::uint32_t taken = 0;
    for (unsigned i = 0; i < 4; ++i) {
        const std::uint64_t chunk = chunks[i];
        const std::uint64_t digit = digit_flags(chunk);
        const std::uint64_t line_feed_next = line_feed[i] >> 8 | (i < 3 ? line_feed[i + 1] << 56 : 0);
        const std::uint64_t white_space =
            equal_flags(chunk, ' ') | range_flags(chunk, white_space_range_first, white_space_range_count);
        digits |= gather_flags(digit) << (8 * i);
        taken |= gather_flags(taken_bytes(digit, white_space, equal_flags(chunk, '\r'), line_feed_next,
                                          std::uint64_t{0}, std::uint64_t{0}))
                 << (8 * i);
    }
    if (taken == ~std::uint32_t{0})
        return {digits, taken};
    std::uint32_t white_space = 0;
    std::uint32_t carriage_returns = 0;
    std::uint32_t line_feeds = 0;
    std::uint32_t pluses = 0;
    for (unsigned i = 0; i < 4; ++i) {
        const std::uint64_t chunk = chunks[i];
        white_space |= gather_flags(equal_flags(chunk, ' ') |
                                    range_flags(chunk, white_space_range_first, white_space_range_count))
                       << (8 * i);
        carriage_returns |= gather_flags(equal_flags(chunk, '\r')) << (8 * i);
        line_feeds |= gather_flags(line_feed[i]) << (8 * i);
        pluses |= gather_flags(equal_flags(chunk, '+')) << (8 * i);
    }
    return {digits, taken_bytes(digits, white_space, carriage_returns, line_feeds >> 1, pluses, digits >> 1)};
}

#ifdef NUMBERFILTERS_HAVE_128
#include "window_classes_128.h"
#endif
