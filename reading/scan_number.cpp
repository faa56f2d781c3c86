// Reading one decimal integer out of text that arrives in blocks.
#include "scan_number.h"

namespace {

constexpr unsigned digit_of(char c)
{
    return static_cast<unsigned char>(c) - unsigned{'0'};  // above 9 for a non-digit
}

// Carriage returns are dropped wherever they stand: each phase steps over them.
constexpr bool is_carriage_return(char c)
{
    return c == '\r';
}

}  // namespace

read_result scan_number(scan_state& state, const char*& pos, const char* end, std::int32_t& value)
{
    const char* p = pos;
    if (state.phase == scan_phase::blank) {
        while (p != end && (is_white_space(static_cast<unsigned char>(*p)) || is_carriage_return(*p)))
            ++p;
        // A number of one to seven digits, with the character that stops it,
        // lies wholly in the block (unless a carriage return stands there,
        // which more digits may follow).
        if (end - p >= 9) {
            const char* digits = p + (*p == '+' || *p == '-');
            const std::uint64_t chunk = load_chunk(digits);
            const unsigned length = digit_run_length(chunk);
            if (length - 1 < 7 && !is_carriage_return(digits[length])) {
                value = number_value(run_value(chunk, length), *p == '-');
                pos = digits + length;
                return read_result::number;
            }
        }
    }
    switch (state.phase) {
    case scan_phase::blank:
        if (p == end) {
            pos = p;
            return read_result::need_input;
        }
        if (*p == '+' || *p == '-') {
            state.negative = *p == '-';
            state.phase = scan_phase::sign;
            ++p;
        } else if (digit_of(*p) <= 9) {
            state.negative = false;  // a number without a sign: on to its digits
        } else {
            pos = p;
            return read_result::stuck;
        }
        [[fallthrough]];
    case scan_phase::sign:
        while (p != end && is_carriage_return(*p))
            ++p;
        if (p == end) {
            pos = p;
            return read_result::need_input;
        }
        if (digit_of(*p) > 9) {
            // The sign is consumed; the offending character stays unread.
            state.phase = scan_phase::blank;
            pos = p;
            return read_result::no_number;
        }
        state.magnitude = 0;
        state.phase = scan_phase::digits;
        [[fallthrough]];
    case scan_phase::digits: {
        std::uint32_t magnitude = state.magnitude;
        unsigned d = 0;
        for (; p != end; ++p) {
            if (is_carriage_return(*p))
                continue;
            if ((d = digit_of(*p)) > 9)
                break;
            magnitude = magnitude * 10u + d;  // wraps modulo 2^32 by design
        }
        pos = p;
        if (p == end) {
            state.magnitude = magnitude;
            return read_result::need_input;
        }
        state.phase = scan_phase::blank;
        value = number_value(magnitude, state.negative);
        return read_result::number;
    }
    }
    return read_result::stuck;  // not reached: every phase is handled above
}

read_result scan_at_end(scan_state& state, std::int32_t& value)
{
    const bool had_digits = state.phase == scan_phase::digits;
    state.phase = scan_phase::blank;
    if (!had_digits)
        return read_result::end;
    value = number_value(state.magnitude, state.negative);
    return read_result::number;
}
