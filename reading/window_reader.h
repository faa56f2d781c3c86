// The block run's reader as one algorithm, whatever classifies its windows:
// each 32-byte window is classified into bit masks, the numbers that end in
// it are found from them, and their values are read either for the whole
// window at once (numbers of up to four digits, where the build has a way)
// or number by number. Included by each form of the reader; everything here
// is the including file's own, so that a form compiled for other
// instructions shares no code with the others.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "scan_number.h"
#include "window_classes.h"

// A form of the reader is three callables: `classify(p)` gives the classes
// of the window at p; `values(p, out)` writes, for every byte i of that
// window, the value of the last four (or fewer) digits of the run of digits
// that ends at i (see window_values_128), and is no_window_values where the
// form reads each number's digits by themselves; `value(first, length)` is
// the value of the `length` digits (1 to 10) at `first`, with 16 bytes
// readable from there (digits_value, or a vector form). A form whose
// processor can pack the values of chosen bytes side by side gives instead
// of `values` an object with `take(p, ends, numbers)`: it writes the values
// at the set bits of `ends`, in order, to numbers[0, popcount(ends)), may
// write up to numbers[16), and returns how many it wrote.
namespace {

struct no_window_values {
    void operator()(const char*, std::uint16_t*) const {}
};

// The value of the `length` digits (1 to 10) at `first`, with eight bytes
// readable from `first` and from first + length - 8, in plain integers.
inline std::uint64_t digits_value(const char* first, unsigned length)
{
    if (length <= 8)
        return run_value(load_chunk(first), length);
    // Nine or ten digits: the leading one or two, then eight.
    return std::uint64_t{run_value(load_chunk(first), length - 8)} * 100000000u +
           run_value(load_chunk(first + length - 8), 8);
}

// What one window gave: how many numbers it took, how far the text may
// advance, and whether the run stops there.
struct window_result {
    std::size_t taken;
    unsigned advance;
    bool stop;
};

// Takes the numbers that end in the first `usable` bytes (at most 31) of a
// window with these classes, at most `room` of them. A byte is taken if it
// is one taken_bytes.h names (a digit, white space, a carriage return right
// before a line feed, a '+' right before a digit); a number is taken if the
// byte after its last digit is such a byte too, and so lies within the
// usable bytes. The window starts where no number is
// under way, so a digit at its start begins one. `at` holds the window's
// text, with 16 bytes readable from each digit (for `value_of`).
template <typename Values, typename Value>
[[gnu::always_inline]] inline window_result take_window(const char* at, const window_classes& classes,
                                                       unsigned usable, std::int32_t* numbers, std::size_t room,
                                                       const Values& values, const Value& value_of)
{
    const std::uint32_t digits = classes.digits;
    // The first byte the run cannot take, or the end of the usable bytes.
    const auto first_other = static_cast<unsigned>(std::countr_zero(~classes.taken | (std::uint32_t{1} << usable)));
    // The last digits of numbers whose following byte comes before it.
    std::uint32_t ends = digits & ~(digits >> 1) & (((std::uint32_t{1} << first_other) - 1) >> 1);
    std::uint32_t starts = digits & ~(digits << 1);

    if (ends == 0) {
        // Blanks up to a number that goes on past the usable bytes, or only
        // blanks: step over them, unless the run stops here.
        const auto first_start = static_cast<unsigned>(std::countr_zero(starts | (std::uint32_t{1} << first_other)));
        if (first_other < usable || first_start == 0)
            return {0, 0, true};
        return {0, first_start, false};
    }
    const bool stop = first_other < usable;
    const auto last_end = static_cast<unsigned>(31 - std::countl_zero(ends));
    std::size_t taken = 0;
    if constexpr (!std::is_same_v<Values, no_window_values>) {
        // Numbers of at most four digits, all of them, and room for as many
        // as a window holds: their values are read for the whole window at
        // once, and each is taken from its last byte.
        const std::uint32_t long_runs = digits & digits << 1 & digits << 2 & digits << 3 & digits << 4;
        if (room >= window_size / 2 && (long_runs & ((std::uint32_t{2} << last_end) - 1)) == 0) {
            if constexpr (requires { values.take(at, ends, numbers); }) {
                taken = values.take(at, ends, numbers);
            } else {
                std::uint16_t window[window_size];
                values(at, window);
                for (; ends != 0; ends &= ends - 1)
                    numbers[taken++] = window[std::countr_zero(ends)];
            }
            return {taken, last_end + 1, stop};
        }
    }
    unsigned next = 0;  // just past the last number taken
    for (; ends != 0 && taken < room; ++taken) {
        const auto start = static_cast<unsigned>(std::countr_zero(starts));
        const auto last = static_cast<unsigned>(std::countr_zero(ends));
        starts &= starts - 1;
        ends &= ends - 1;
        const unsigned length = last - start + 1;
        // Longer numbers, and those that wrap or turn negative, are the
        // number reader's.
        if (length > 10)
            return {taken, next, true};
        const std::uint64_t value = value_of(at + start, length);
        if (value > 0x7fffffffu)
            return {taken, next, true};
        numbers[taken] = static_cast<std::int32_t>(value);
        next = last + 1;
    }
    return {taken, next, stop};
}

// The windows are read where the text holds 48 bytes (a window, and the 16
// bytes a number's value is read with); the last bytes of the text go
// through a copy padded with zeros, which are no byte the run takes.
constexpr std::ptrdiff_t direct_bytes = 48;

template <typename Classify, typename Values, typename Value>
[[gnu::always_inline]] inline std::size_t take_numbers(const char*& pos, const char* end, std::int32_t* numbers,
                                                      std::size_t capacity, const Classify& classify,
                                                      const Values& values, const Value& value_of)
{
    const char* p = pos;
    std::size_t count = 0;
    while (count < capacity && p != end) {
        window_result result;
        if (end - p >= direct_bytes) {
            // Bit 31 only tells whether a carriage return at 30 is taken.
            result = take_window(p, classify(p), window_size - 1, numbers + count, capacity - count, values, value_of);
        } else {
            char tail[direct_bytes + 16] = {};
            const auto size = static_cast<unsigned>(end - p);
            std::memcpy(tail, p, size);
            result = take_window(tail, classify(tail), size < window_size - 1 ? size : window_size - 1,
                                 numbers + count, capacity - count, values, value_of);
        }
        count += result.taken;
        p += result.advance;
        if (result.stop)
            break;
    }
    pos = p;
    return count;
}

}  // namespace
