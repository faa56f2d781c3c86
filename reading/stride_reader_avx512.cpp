// The block run's reader at a fixed stride, with AVX-512: the text is taken
// 64 bytes at a time at fixed places, so that each block's load waits on
// nothing before it, for as long as the blocks hold only numbers of one to
// four digits ended by the bytes the block run takes (taken_bytes.h).
// Each byte's class comes from one lookup in a table of the 64 bytes below
// '@' (VBMI's byte permute); the shared judgement (stride_blocks.h) is
// made first of the bytes taken for certain (digits, white space, carriage
// returns before a line feed, then '+' before a digit where a block holds
// other bytes) and of the whole masks only where that leaves a block open.
// A number that starts in one block and ends in the next takes its first
// digits from the block before (VBMI's two-table byte permute). The two
// bytes of each number's value (the last two digits, the two before) are
// made for every byte at once, packed by the mask of the numbers' last
// digits (VBMI2's compress of bytes), paired and joined by a multiply-add.
// At the first block holding anything else the long numbers' stride
// (below) or the window reader goes on from just past the last number
// taken.
#include "plain_numbers.h"
#include "stride_blocks.h"

#ifdef NUMBERFILTERS_HAVE_AVX512

#include "intrinsics_avx512.h"
#include "hidden_constants.h"

#include <bit>

namespace {

#define THIS_FORM COMPILED_FOR_AVX512(READER_AVX512_TARGET)

constexpr std::size_t block = stride_block;

// What the reader knows of one block of 64 bytes.
struct block_classes {
    __m512i digit_values;  // each digit's value, 0 for every other byte
    block_masks masks;
};

THIS_FORM inline block_classes classify(const char* p)
{
    const __m512i bytes = _mm512_loadu_si512(p);
    const __m512i from_zero = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
    const __mmask64 digits = _mm512_cmplt_epu8_mask(from_zero, _mm512_set1_epi8(10));
    const __mmask64 white_space =
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' ')) |
        _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(white_space_range_first)),
                               _mm512_set1_epi8(white_space_range_count));
    return {_mm512_maskz_mov_epi8(digits, from_zero),
            {digits, white_space, _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r')),
             _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n')), _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('+'))}};
}

// The class of each byte below 64 for the short stride's lookup: bit 7 a
// digit, bit 6 a byte taken whatever follows it (a digit or white space,
// taken_bytes.h). Every byte the stride takes is below 64.
constexpr unsigned char digit_class = 0x80;
constexpr unsigned char steady_class = 0x40;

struct byte_table {
    alignas(64) unsigned char at[64];
};

constexpr byte_table class_table = [] {
    byte_table table{};
    for (unsigned b = '0'; b <= '9'; ++b)
        table.at[b] = digit_class | steady_class;
    table.at[unsigned{' '}] = steady_class;
    for (unsigned b = white_space_range_first; b < white_space_range_first + white_space_range_count; ++b)
        table.at[b] = steady_class;
    return table;
}();

// Each digit's value and ten times it, by the digit's byte.
constexpr byte_table value_table = [] {
    byte_table table{};
    for (unsigned b = '0'; b <= '9'; ++b)
        table.at[b] = static_cast<unsigned char>(b - '0');
    return table;
}();

constexpr byte_table tens_table = [] {
    byte_table table{};
    for (unsigned b = '0'; b <= '9'; ++b)
        table.at[b] = static_cast<unsigned char>(10 * (b - '0'));
    return table;
}();

// Byte 64 + i - n of the concatenation (the block before, then a block):
// each byte's neighbour n places before it, the bytes before the block from
// the end of the block before (the first table, indexes 0 to 63). The
// block before comes first so that the permute writes over it, which is
// not needed after.
constexpr byte_table index_before(int n)
{
    byte_table table{};
    for (int i = 0; i < 64; ++i)
        table.at[i] = static_cast<unsigned char>(64 + i - n);
    return table;
}

// Byte 2k of the pairs is byte k of the first table, byte 2k + 1 byte k of
// the second (index 64 + k).
constexpr byte_table pairs_index = [] {
    byte_table table{};
    for (int k = 0; k < 32; ++k) {
        table.at[2 * k] = static_cast<unsigned char>(k);
        table.at[2 * k + 1] = static_cast<unsigned char>(64 + k);
    }
    return table;
}();

// The short stride's constants, made once before its loop and hidden from
// the optimiser (hide_constants), which would otherwise build the
// broadcasts again in every turn of the loop.
struct short_constants {
    __m512i sixty_four;  // 64 in every byte, and steady_class
    __m512i carriage_return;
    __m512i line_feed;
    __m512i carriage_return_line_feed;  // in 16-bit lanes
    __m512i plus;
    __m512i zero_digit;  // '0'
    __m512i ten;
    __m512i classes;
    __m512i values;
    __m512i tens;
    __m512i one_before;
    __m512i two_before;
    __m512i pairs;
    __m512i weights;  // (1, 100) in each pair of bytes
};

THIS_FORM inline __m512i table_vector(const byte_table& table)
{
    return _mm512_load_si512(table.at);
}

THIS_FORM inline short_constants make_short_constants()
{
    static_assert(steady_class == 64, "one constant for both");
    return {_mm512_set1_epi8(64),
            _mm512_set1_epi8('\r'),
            _mm512_set1_epi8('\n'),
            _mm512_set1_epi16('\n' << 8 | '\r'),
            _mm512_set1_epi8('+'),
            _mm512_set1_epi8('0'),
            _mm512_set1_epi8(10),
            table_vector(class_table),
            table_vector(value_table),
            table_vector(tens_table),
            table_vector(index_before(1)),
            table_vector(index_before(2)),
            table_vector(pairs_index),
            _mm512_set1_epi16(100 << 8 | 1)};
}

// What the short stride knows of a block at first: its bytes, the digits
// and the bytes not taken whatever follows them (all but digits and white
// space), from one lookup of each byte's class. Carriage returns and '+',
// which are taken or not by the byte after them, are told apart only where
// a block holds them.
struct short_classes {
    __m512i bytes;
    __mmask64 digits;
    __mmask64 unsteady;
};

THIS_FORM inline short_classes classify_short(const char* p, const short_constants& c)
{
    const __m512i bytes = _mm512_loadu_si512(p);
    const __mmask64 below_64 = _mm512_cmplt_epu8_mask(bytes, c.sixty_four);
    const __m512i classes = _mm512_maskz_permutexvar_epi8(below_64, bytes, c.classes);
    return {bytes, _mm512_movepi8_mask(classes), _mm512_testn_epi8_mask(classes, c.sixty_four)};
}

// The bytes of the block at p that the stride does not take for certain:
// all but those taken whatever follows and each carriage return right
// before a line feed (the byte after the last is the next block's first).
// A '+' is not counted taken here: the judgement of the whole masks tells.
THIS_FORM inline std::uint64_t unsure_bytes(const short_classes& here, const char* p, const short_constants& c)
{
    const __mmask64 carriage_returns = _mm512_cmpeq_epi8_mask(here.bytes, c.carriage_return);
    return here.unsteady &
           ~_mm512_mask_cmpeq_epi8_mask(carriage_returns, _mm512_loadu_si512(p + 1), c.line_feed);
}

// The bytes of the block at p that are a '+' right before a digit (the byte
// after the last is the next block's first), which the stride takes too:
// looked for only where a block holds bytes not taken for certain.
THIS_FORM inline std::uint64_t pluses_before_digits(const short_classes& here, const char* p,
                                                    const short_constants& c)
{
    // A load of its own, so that the optimiser keeps the usual path's load
    // of the same bytes in the comparison that reads them.
    const char* after = p + 1;
    __asm__("" : "+r"(after));
    const __mmask64 pluses = _mm512_cmpeq_epi8_mask(here.bytes, c.plus);
    return _mm512_mask_cmplt_epu8_mask(pluses, _mm512_sub_epi8(_mm512_loadu_si512(after), c.zero_digit), c.ten);
}

// Whether a block's first byte is taken for certain: one taken whatever
// follows, or a carriage return before a line feed.
THIS_FORM inline bool first_surely_taken(const short_classes& block, const short_constants& c)
{
    return (block.unsteady & ~std::uint64_t{_mm512_cmpeq_epi16_mask(block.bytes, c.carriage_return_line_feed)} & 1) == 0;
}

// Writes the values of the numbers that end at the set bits of `ends`, in
// order, to numbers[0, popcount(ends)), and up to numbers[32) whatever the
// count (a block holds at most 32 numbers' last digits, as a byte that is
// no digit follows each). Each digit's value and ten times it (0 for every
// other byte) come from a lookup by the byte's six low bits: the block is
// one the stride takes, every byte below 64. At each digit t = 10 * (the
// digit before) + the digit (the digit before 0 where it is no digit), at
// most 99; kept in `s` where a digit follows; u = s two bytes before; the
// value t + 100 * u. The bytes before the block come from the block
// before's `tens` and `s`, 0 where nothing came before. t and u at the
// numbers' last digits are packed by `ends` (VBMI2), one permute (VBMI)
// pairs each number's t and u, and a multiply-add of the pairs by (1, 100)
// makes the 32 values in order in 16-bit lanes.
THIS_FORM inline std::size_t put_values(const short_classes& here, std::uint64_t ends, const short_constants& c,
                                        __m512i& tens, __m512i& s, std::int32_t* numbers)
{
    const __m512i digit_values = _mm512_permutexvar_epi8(here.bytes, c.values);
    const __m512i here_tens = _mm512_permutexvar_epi8(here.bytes, c.tens);
    // t past the digits is never read: s keeps digits only, and the packing
    // takes the numbers' last digits.
    const __m512i t = _mm512_add_epi8(_mm512_permutex2var_epi8(tens, c.one_before, here_tens), digit_values);
    const __m512i here_s = _mm512_maskz_mov_epi8(here.digits ^ ends, t);
    const __m512i u = _mm512_permutex2var_epi8(s, c.two_before, here_s);
    tens = here_tens;
    s = here_s;
    const __m512i pairs = _mm512_permutex2var_epi8(_mm512_maskz_compress_epi8(ends, t), c.pairs,
                                                   _mm512_maskz_compress_epi8(ends, u));
    const __m512i values = _mm512_maddubs_epi16(pairs, c.weights);
    _mm512_storeu_si512(numbers, _mm512_cvtepu16_epi32(_mm512_castsi512_si256(values)));
    _mm512_storeu_si512(numbers + 16, _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(values, 1)));
    return static_cast<std::size_t>(std::popcount(ends));
}

// The judgement of the block at p from the whole masks of it and of the
// next block (see_block), where the bytes taken for certain leave it open.
THIS_FORM inline stride_judgement judge_whole(const char* p, std::uint64_t previous_digits)
{
    // Loads of their own, which the optimiser cannot take for the stride's
    // loads of the same bytes: else it keeps a copy of the next block's
    // bytes at every turn of the loop for this rare path.
    __asm__("" : "+r"(p));
    const block_classes here = classify(p);
    const block_seen seen = see_block(here.masks, classify(p + block).masks);
    return judge_stride_block(here.masks.digits, seen.taken, seen.digit_next, seen.next_taken, previous_digits);
}

}  // namespace

THIS_FORM std::size_t take_at_stride_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                                          std::size_t capacity)
{
    const char* p = pos;
    const char* taken_to = pos;  // just past the last number taken, or a blank with nothing under way
    std::size_t count = 0;
    // Nothing is under way at pos: before it, no digit and no value (the
    // block before's tens and s, for the bytes before each block).
    __m512i tens = _mm512_setzero_si512();
    __m512i s = _mm512_setzero_si512();
    std::uint64_t previous_digits = 0;
    // A block is read where the one after it can be loaded too (its first
    // bytes say whether this block's last number and carriage return end
    // there), and where there is room for every number a block can hold.
    if (end - p < static_cast<std::ptrdiff_t>(2 * block) || capacity < block / 2)
        return 0;
    const char* const last = end - 2 * block;
    const std::size_t most = capacity - block / 2;
    short_constants c = make_short_constants();
    hide_constants(c);
    short_classes here = classify_short(p, c);
    while (p <= last && count <= most) {
        const short_classes next = classify_short(p + block, c);
        // The shared judgement, first of the bytes taken for certain; where
        // that leaves the block open, with the '+' before digits taken too;
        // where that does, of the whole masks.
        const stride_judgement judged = judge_in_steps(
            here.digits, unsure_bytes(here, p, c), (next.digits & 1) != 0, first_surely_taken(next, c),
            previous_digits, [&]() THIS_FORM { return pluses_before_digits(here, p, c); },
            [&]() THIS_FORM { return judge_whole(p, previous_digits); });
        if (!judged.takes)
            break;
        count += put_values(here, judged.ends, c, tens, s, numbers + count);
        taken_to = taken_after_block(p, here.digits, judged.ends, taken_to);
        previous_digits = here.digits;
        here = next;
        p += block;
    }
    pos = taken_to;
    return count;
}

// The long numbers' stride: 64-byte blocks of numbers of one to ten digits
// with values below 2^31, at most eight ending in a block. The places of
// the numbers' last digits and of their runs' first digits come from a
// byte compress of 0 to 63 by the masks (VBMI2); one two-table byte permute
// (VBMI) gathers, for each of four numbers, the 16 bytes that end at its
// last digit from this block and the one before, the bytes before its first
// digit zeroed by the permute's mask; the value comes from multiply-adds of
// the digits by position, pairs, fours and eights, in 64-bit lanes. A run of
// eleven digits or more, or a value past 2^31 - 1, stops it.
namespace {

// Bytes 0 to 63.
THIS_FORM inline __m512i byte_places()
{
    return _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
                           41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                           18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// Byte j of each 16-byte lane: that lane's number, first (numbers 0 to 3)
// or second (4 to 7) half.
template <int first>
THIS_FORM inline __m512i lane_numbers()
{
    return _mm512_set_epi8(first + 3, first + 3, first + 3, first + 3, first + 3, first + 3, first + 3, first + 3,
                           first + 3, first + 3, first + 3, first + 3, first + 3, first + 3, first + 3, first + 3,
                           first + 2, first + 2, first + 2, first + 2, first + 2, first + 2, first + 2, first + 2,
                           first + 2, first + 2, first + 2, first + 2, first + 2, first + 2, first + 2, first + 2,
                           first + 1, first + 1, first + 1, first + 1, first + 1, first + 1, first + 1, first + 1,
                           first + 1, first + 1, first + 1, first + 1, first + 1, first + 1, first + 1, first + 1,
                           first, first, first, first, first, first, first, first, first, first, first, first, first,
                           first, first, first);
}

// The values of four numbers, number k's in 64-bit lanes 2k and 2k + 1:
// `last` and `first` hold, in byte k, 64 + the places of number k's last
// and first digits in the concatenation of the block before (bytes 0 to 63)
// and this one (64 to 127), whose digit values are `previous` and `here`.
template <int number>
THIS_FORM inline __m512i four_values(__m512i last, __m512i first, __m512i previous, __m512i here)
{
    const __m512i spread = lane_numbers<number>();
    // Byte j of lane k: the place 15 - j before number k's last digit.
    const __m512i place = _mm512_add_epi8(
        _mm512_permutexvar_epi8(spread, last),
        _mm512_set_epi8(0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, 0, -1, -2, -3, -4, -5,
                        -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11,
                        -12, -13, -14, -15, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15));
    const __mmask64 in_number = _mm512_cmpge_epu8_mask(place, _mm512_permutexvar_epi8(spread, first));
    const __m512i digits = _mm512_maskz_permutex2var_epi8(in_number, previous, place, here);
    const __m512i pairs = _mm512_maddubs_epi16(digits, _mm512_set1_epi16(1 << 8 | 10));
    const __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(1 << 16 | 100));
    const __m512i packed = _mm512_packus_epi32(fours, fours);
    const __m512i eights = _mm512_madd_epi16(packed, _mm512_set1_epi32(1 << 16 | 10000));
    return _mm512_add_epi64(_mm512_mul_epu32(eights, _mm512_set1_epi64(100000000)), _mm512_srli_epi64(eights, 32));
}

}  // namespace

THIS_FORM std::size_t take_long_at_stride_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                                 std::size_t capacity)
{
    const char* p = pos;
    const char* taken_to = pos;  // just past the last number taken, or a blank with nothing under way
    std::size_t count = 0;
    // Nothing is under way at pos: before it, no digit.
    __m512i previous_digit_values = _mm512_setzero_si512();
    std::uint64_t previous_digits = 0;
    int run_start = 0;  // where the run under way at the block's first byte started, counted from there
    if (end - p < static_cast<std::ptrdiff_t>(2 * block))
        return 0;
    block_classes here = classify(p);
    while (end - p >= static_cast<std::ptrdiff_t>(2 * block) && capacity - count >= long_block_numbers) {
        const block_classes next = classify(p + block);
        const block_seen seen = see_block(here.masks, next.masks);
        const long_stride_judgement judged =
            judge_long_stride_block(here.masks.digits, seen.taken, seen.digit_next, seen.next_taken, previous_digits);
        if (!judged.takes)
            break;
        const bool goes_on = (here.masks.digits >> 63 & std::uint64_t{seen.digit_next}) != 0;
        const int next_run_start = goes_on ? start_of_run_under_way(judged.starts, run_start) : 0;
        if (next_run_start < -static_cast<int>(most_digits))
            break;
        // A run under way at the block's first byte counts from its start in
        // the block before: a start at 0 stands for it in the compress.
        const bool under_way = (here.masks.digits & previous_digits >> 63) != 0;
        const __m512i places = _mm512_add_epi8(byte_places(), _mm512_set1_epi8(64));
        const __m512i last = _mm512_maskz_compress_epi8(judged.ends, places);
        __m512i first = _mm512_maskz_compress_epi8(judged.starts | std::uint64_t{under_way}, places);
        first = _mm512_mask_mov_epi8(first, under_way, _mm512_set1_epi8(static_cast<char>(64 + run_start)));
        const auto found = static_cast<unsigned>(std::popcount(judged.ends));
        const __mmask64 numbers_found = (std::uint64_t{1} << found) - 1;
        const __mmask64 too_long = _mm512_mask_cmpgt_epu8_mask(numbers_found, _mm512_sub_epi8(last, first),
                                                               _mm512_set1_epi8(static_cast<char>(most_digits - 1)));
        const __m512i low = four_values<0>(last, first, previous_digit_values, here.digit_values);
        const __m512i high = four_values<4>(last, first, previous_digit_values, here.digit_values);
        // The 64-bit lanes of the numbers found (two a number); the slots
        // past them hold whatever their bytes make.
        const auto low_found = static_cast<__mmask8>((1u << 2 * (found < 4 ? found : 4)) - 1);
        const auto high_found = static_cast<__mmask8>((1u << 2 * (found > 4 ? found - 4 : 0)) - 1);
        const __m512i limit = _mm512_set1_epi64(0x7fffffff);
        const bool too_large = (_mm512_mask_cmpgt_epu64_mask(low_found, low, limit) |
                                _mm512_mask_cmpgt_epu64_mask(high_found, high, limit)) != 0;
        if (too_long != 0 || too_large)
            break;
        // 32-bit lanes 0, 4, 8 and 12 of each, in order.
        const __m512i both = _mm512_permutex2var_epi32(
            low, _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 28, 24, 20, 16, 12, 8, 4, 0), high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(numbers + count), _mm512_castsi512_si256(both));
        count += found;
        taken_to = taken_after_block(p, here.masks.digits, judged.ends, taken_to);
        previous_digit_values = here.digit_values;
        previous_digits = here.masks.digits;
        run_start = next_run_start;
        here = next;
        p += block;
    }
    pos = taken_to;
    return count;
}

#endif
