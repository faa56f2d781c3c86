// The block run's reader at a fixed stride, with AVX2: the text is taken 64
// bytes at a time at fixed places, two 32-byte vectors a block, for as long
// as the blocks hold only numbers of one to four digits ended by the bytes
// the block run takes (taken_bytes.h). The digits before each byte
// come from loads one, two and three bytes back (a number that starts in
// one block and ends in the next takes its first digits from the block
// before), so that no vector waits on the one before it. The values are
// made for every byte at once and packed by the mask of the numbers' last
// digits, eight bytes at a time, through a constant table of byte-shuffle
// controls (no pext: it is microcoded and slow on the AMD processors of
// family 0x17 and before). At the first block holding anything else the
// window reader goes on from just past the last number taken.
#include "plain_numbers.h"
#include "stride_blocks.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstring>

#define THIS_FORM COMPILED_FOR(READER_AVX2_TARGET)

#include "byte_classes_avx2.h"

namespace {

constexpr std::size_t block = stride_block;

THIS_FORM inline std::uint64_t mask_of(__m256i low, __m256i high)
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// What the reader knows of the block of 64 bytes at p, as bit masks (bit i
// for byte i).
THIS_FORM inline block_masks classify(const char* p)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    auto equal = [&](char c) THIS_FORM {
        return mask_of(_mm256_cmpeq_epi8(low, _mm256_set1_epi8(c)), _mm256_cmpeq_epi8(high, _mm256_set1_epi8(c)));
    };
    return {mask_of(digit_bytes(low), digit_bytes(high)), mask_of(white_space_bytes(low), white_space_bytes(high)),
            equal('\r'), equal('\n'), equal('+')};
}

// The bytes of a block the stride takes are digits and white space,
// carriage returns and '+', all the others below '0': subtracting '0' with
// saturation gives a digit's value and 0 for the rest, and a signed
// comparison with '0' - 1 tells the digits apart.
THIS_FORM inline __m256i load_at(const char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

THIS_FORM inline __m256i taken_digit_values(__m256i bytes)
{
    return _mm256_subs_epu8(bytes, _mm256_set1_epi8('0'));
}

THIS_FORM inline __m256i taken_digits(__m256i bytes)
{
    return _mm256_cmpgt_epi8(bytes, _mm256_set1_epi8('0' - 1));
}

// Ten times each byte, for bytes up to 9: shifts in 16-bit lanes carry
// nothing into the next byte.
THIS_FORM inline __m256i ten_times(__m256i v)
{
    return _mm256_add_epi8(_mm256_slli_epi16(v, 3), _mm256_slli_epi16(v, 1));
}

// The values at each of the 32 bytes from before + 3, the run of up to four
// digits ending there, in 16-bit lanes, with the three bytes before them
// readable at `before` and all 35 bytes ones the stride takes: t = the digit
// + 10 * the digit before (0 where that is no digit), u = the digit two
// before + 10 * the digit three before, kept only where both bytes between
// are digits; the value t + 100 * u, at most 9999. Bytes 0 to 7 and 16 to 23
// come in the two 128-bit lanes of `first`, bytes 8 to 15 and 24 to 31 in
// those of `second` (the order in which bytes are interleaved within lanes).
THIS_FORM inline void values(const char* before, __m256i& first, __m256i& second)
{
    const __m256i one_back = load_at(before + 2);
    const __m256i two_back = load_at(before + 1);
    const __m256i t = _mm256_add_epi8(taken_digit_values(load_at(before + 3)), ten_times(taken_digit_values(one_back)));
    const __m256i u = _mm256_and_si256(
        _mm256_add_epi8(taken_digit_values(two_back), ten_times(taken_digit_values(load_at(before)))),
        taken_digits(_mm256_min_epu8(one_back, two_back)));
    // maddubs: t * 1 + u * 100 in each 16-bit lane, at most 9999.
    const __m256i weights = _mm256_set1_epi16(100 << 8 | 1);
    first = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(t, u), weights);
    second = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(t, u), weights);
}

// For each mask of eight bytes' last digits, the byte-shuffle control that
// moves the 16-bit values at those bytes (one 128-bit lane) to the start,
// each widened to 32 bits, the rest zero. A last digit has a byte that is no
// digit after it, so eight bytes hold at most four; a mask with more keeps
// its first four.
using shuffle_control = std::array<std::uint8_t, 16>;

constexpr std::array<shuffle_control, 256> make_pack_controls()
{
    std::array<shuffle_control, 256> controls{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        shuffle_control& control = controls[mask];
        for (std::uint8_t& byte : control)
            byte = 0x80;  // a zero byte
        unsigned out = 0;
        for (unsigned lane = 0; lane < 8 && out < 4; ++lane) {
            if ((mask >> lane & 1) == 0)
                continue;
            control[4 * out] = static_cast<std::uint8_t>(2 * lane);
            control[4 * out + 1] = static_cast<std::uint8_t>(2 * lane + 1);
            ++out;
        }
    }
    return controls;
}

alignas(64) constexpr std::array<shuffle_control, 256> pack_controls = make_pack_controls();

THIS_FORM inline __m256i controls_for(unsigned low_lane_mask, unsigned high_lane_mask)
{
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(pack_controls[low_lane_mask].data()));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(pack_controls[high_lane_mask].data()));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Writes the values at the set bits of `ends` (32 bytes' last digits), in
// order, to numbers[0, popcount(ends)); each eight bytes' store writes four
// numbers whatever their count, so up to numbers[16) in all (at most four
// last digits in each eight bytes before the last).
THIS_FORM inline std::size_t pack(std::uint32_t ends, __m256i first, __m256i second, std::int32_t* numbers)
{
    const unsigned m0 = ends & 0xff;
    const unsigned m1 = ends >> 8 & 0xff;
    const unsigned m2 = ends >> 16 & 0xff;
    const unsigned m3 = ends >> 24;
    const __m256i a = _mm256_shuffle_epi8(first, controls_for(m0, m2));   // bytes 0-7, 16-23
    const __m256i b = _mm256_shuffle_epi8(second, controls_for(m1, m3));  // bytes 8-15, 24-31
    std::size_t count = 0;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(numbers), _mm256_castsi256_si128(a));
    count += static_cast<std::size_t>(std::popcount(m0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(numbers + count), _mm256_castsi256_si128(b));
    count += static_cast<std::size_t>(std::popcount(m1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(numbers + count), _mm256_extracti128_si256(a, 1));
    count += static_cast<std::size_t>(std::popcount(m2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(numbers + count), _mm256_extracti128_si256(b, 1));
    return count + static_cast<std::size_t>(std::popcount(m3));
}

}  // namespace

// Reads [pos, p + 129) for each block p it looks at, with p + 129 <= end,
// and never a byte before pos (the first 32 bytes' bytes before are copied
// after three that are no digits). Writes numbers[count, count + 32) for
// each block, only while count + 32 <= capacity.
THIS_FORM std::size_t take_at_stride_avx2(const char*& pos, const char* end, std::int32_t* numbers,
                                                      std::size_t capacity)
{
    const char* p = pos;
    const char* taken_to = pos;  // just past the last number taken, or a blank with nothing under way
    std::size_t count = 0;
    std::uint64_t previous_digits = 0;  // nothing is under way at pos
    if (end - p <= static_cast<std::ptrdiff_t>(2 * block) || capacity < block / 2)
        return 0;
    // The first 32 bytes, after three bytes that are no digit, for the
    // digits before each byte.
    char head[3 + 32] = {' ', ' ', ' '};
    std::memcpy(head + 3, p, 32);
    const char* first_before = head;
    block_masks here = classify(p);
    // A block is read where the one after it can be classified too (its
    // first bytes say whether this block's last number, carriage return and
    // '+' end there), and where there is room for every number a block can
    // hold.
    while (end - p > static_cast<std::ptrdiff_t>(2 * block) && capacity - count >= block / 2) {
        const block_masks next = classify(p + block);
        const std::uint64_t taken = taken_in_block(here, (next.line_feeds & 1) != 0, (next.digits & 1) != 0);
        // The first byte of the next block, where this block's last number
        // may end: a byte the stride takes.
        const bool next_first_taken = (taken_in_block(next, false, false) & 1) != 0;
        const stride_judgement judged =
            judge_stride_block(here.digits, taken, (next.digits & 1) != 0, next_first_taken, previous_digits);
        if (!judged.takes)
            break;
        const std::uint64_t ends = judged.ends;
        __m256i first;
        __m256i second;
        values(first_before, first, second);
        count += pack(static_cast<std::uint32_t>(ends), first, second, numbers + count);
        values(p + 32 - 3, first, second);
        count += pack(static_cast<std::uint32_t>(ends >> 32), first, second, numbers + count);
        taken_to = taken_after_block(p, here.digits, ends, taken_to);
        previous_digits = here.digits;
        here = next;
        p += block;
        first_before = p - 3;
    }
    pos = taken_to;
    return count;
}

std::size_t take_stride_then_window_avx2(const char*& pos, const char* end, std::int32_t* numbers,
                                           std::size_t capacity)
{
    const std::size_t count = take_at_stride_avx2(pos, end, numbers, capacity);
    return count + take_by_window_avx2(pos, end, numbers + count, capacity - count);
}

#endif
