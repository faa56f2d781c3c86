// Reading one decimal integer out of text that arrives in blocks: white space,
// one optional sign, decimal digits, with the stop character left unread and
// every carriage return dropped.
// reading/ holds the reading of numbers out of text: this number reader, and
// the block run's readers of plain numbers many at a time (plain_numbers.h).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

enum class scan_phase : std::uint8_t {
    blank,   // skipping white space before a number
    sign,    // a sign was accepted, no digit yet
    digits,  // at least one digit was accepted
};

// What a read has seen so far; it carries a number across block boundaries,
// so digits that arrive in two blocks make one number.
struct scan_state {
    scan_phase phase = scan_phase::blank;
    bool negative = false;
    std::uint32_t magnitude = 0;  // the digits so far, modulo 2^32
};

enum class read_result : std::uint8_t {
    number,      // a number was read into `value`
    no_number,   // a sign not followed by a digit: `value` is unchanged
    end,         // the input ended before any digit: `value` is unchanged
    stuck,       // a character that is neither white space, sign nor digit
    need_input,  // the block ran out in the middle of a read
};

// The value of a run of digits: the magnitude modulo 2^32, negated modulo
// 2^32 for a "-", read as a 32-bit two's-complement number.
constexpr std::int32_t number_value(std::uint32_t magnitude, bool negative)
{
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

// Space, horizontal tab, line feed, vertical tab and form feed; nothing else.
constexpr bool is_white_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\f');
}

// Eight bytes of text as one word, the first byte in the lowest place.
inline std::uint64_t load_chunk(const char* p)
{
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    if constexpr (std::endian::native == std::endian::big)
        chunk = __builtin_bswap64(chunk);
    return chunk;
}

// A flag in the high bit of each byte of the chunk that is a digit. With
// every high bit set, the bytewise subtractions cannot borrow across bytes;
// a byte's high bit then tells its low seven bits' comparison with '0' and
// with one past '9', and a byte whose own high bit is set is no digit.
inline std::uint64_t digit_flags(std::uint64_t chunk)
{
    constexpr std::uint64_t high = 0x8080808080808080u;
    const std::uint64_t set = chunk | high;
    const std::uint64_t at_least_0 = set - 0x3030303030303030u;
    const std::uint64_t above_9 = set - 0x3a3a3a3a3a3a3a3au;
    return at_least_0 & ~above_9 & ~chunk & high;
}

// How many of the chunk's bytes, from the first, are digits (0 to 8).
inline unsigned digit_run_length(std::uint64_t chunk)
{
    const std::uint64_t other = ~digit_flags(chunk) & 0x8080808080808080u;
    return static_cast<unsigned>(std::countr_zero(other)) / 8;  // 64 / 8 when all are digits
}

// The value of the first `length` (1 to 8) bytes of the chunk, all digits.
inline std::uint32_t run_value(std::uint64_t chunk, unsigned length)
{
    // Shift the digits to the top, zeros below them (the shift is 64 - 8 *
    // length, taken modulo 64), then combine neighbours: pairs of digits,
    // then of pairs, then of fours.
    std::uint64_t v = (chunk << ((0u - 8 * length) & 63)) & 0x0f0f0f0f0f0f0f0fu;
    v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffu;
    v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffu;
    v = (v * 10000 + (v >> 32)) & 0xffffffffu;
    return static_cast<std::uint32_t>(v);
}

// Continues the read described by `state` over the bytes [pos, end), which
// hold no Ctrl-Z (text input cuts the input there). Carriage returns are
// stepped over wherever they stand, as if they were not there. Advances
// `pos` past what the read consumed; the character that stops a number, or
// that offends after a sign, stays unread. On `stuck`, `pos` is left at the
// offending character. Never yields read_result::end: only scan_at_end does.
read_result scan_number(scan_state& state, const char*& pos, const char* end, std::int32_t& value);

// Ends the read described by `state` because no more input will come: a
// number whose digits ran up to the end is complete (read_result::number);
// otherwise the read yields read_result::end.
read_result scan_at_end(scan_state& state, std::int32_t& value);
