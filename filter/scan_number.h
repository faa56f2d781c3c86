// Reading one decimal integer out of text that arrives in blocks: white space,
// one optional sign, decimal digits, with the stop character left unread.
#pragma once

#include <cstdint>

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

// Continues the read described by `state` over the bytes [pos, end), which
// hold no carriage return and no Ctrl-Z (text input removes them). Advances
// `pos` past what the read consumed; the character that stops a number, or
// that offends after a sign, stays unread. On `stuck`, `pos` is left at the
// offending character. Never returns `end`.
read_result scan_number(scan_state& state, const char*& pos, const char* end, std::int32_t& value);

// Ends the read described by `state` because no more input will come: a
// number whose digits ran up to the end is complete (`number`); otherwise the
// read yields `end`.
read_result scan_at_end(scan_state& state, std::int32_t& value);

// The value of a run of digits: the magnitude modulo 2^32, negated modulo
// 2^32 for a "-", read as a 32-bit two's-complement number.
constexpr std::int32_t number_value(std::uint32_t magnitude, bool negative)
{
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
