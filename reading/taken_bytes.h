// Which bytes the block run takes, said once for every form of it (the
// window readers and the readers at a fixed stride, at every width): the
// digits; the white space of the reading rules, ' ' and '\t' to '\f' (tab,
// line feed, vertical tab, form feed); a carriage return right before a line
// feed, which text input drops; and a '+' right before a digit, which
// starts a number as a blank before it would. Everything else (a '-', a
// carriage return elsewhere, a '+' without a digit after it, any other
// byte) is left to the number reader.
#pragma once

// White space is ' ' and the four bytes from '\t' on: each form tests a byte
// against ' ' and against this range, unsigned (byte - first) < count.
inline constexpr unsigned char white_space_range_first = '\t';
inline constexpr unsigned char white_space_range_count = 4;  // '\t', '\n', '\v', '\f'

// The bytes taken, from each class of a stretch of text: bit masks (bit i
// for byte i) or vectors of bytes of the build's baseline width (all ones
// for a byte of the class; a wider vector passed to a function compiled for
// the baseline would change its ABI, so the wider forms use bit masks).
// `line_feed_next` and `digit_next` tell for each byte whether the byte
// after it is a line feed or a digit: the line feeds and digits one byte
// down, with the byte after the stretch where it is known and none where it
// is not (a carriage return or '+' in the last byte is then not taken).
template <typename Mask>
constexpr Mask taken_bytes(Mask digits, Mask white_space, Mask carriage_returns, Mask line_feed_next, Mask pluses,
                           Mask digit_next)
{
    return static_cast<Mask>((digits | white_space) | ((carriage_returns & line_feed_next) | (pluses & digit_next)));
}
