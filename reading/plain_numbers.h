// The block run's reader: the plain numbers at the start of a stretch of
// text, many at a time. Plain numbers are runs of one to ten digits with a
// value below 2^31, each ended by white space (or a carriage return and line
// feed, or a '+' before the next number), with those between them: the text
// that most inputs are made of. Its vector forms first take 64-byte blocks
// of short numbers at a fixed stride (stride_reader_*.cpp, where the
// processor has what that needs); then, and in the portable form alone, it
// classifies 32-byte windows at a time and takes every number that ends in
// a window at once (window_reader.h). Anything else (a '-', any other
// carriage return or '+', a Ctrl-Z, a longer number, one cut by the end of
// the text) it leaves to the number reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stage_paths.h"
#include "window_classes.h"

// Takes the plain numbers at the start of [pos, end), where a read that has
// seen nothing yet begins, into numbers[0, capacity), and advances `pos`
// past the last one (and at times past the blanks after it). Returns how many
// it took; 0 when the text at `pos` is not a plain number that ends before
// `end`. Reads no byte at or past `end`.
std::size_t take_plain_numbers(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity);

// The same with the portable classification of windows.
std::size_t take_by_window_portable(const char*& pos, const char* end, std::int32_t* numbers,
                                        std::size_t capacity);

#ifdef NUMBERFILTERS_HAVE_128
// The same with 128-bit vectors (SSE2 on x86-64, Advanced SIMD on aarch64),
// which every processor the build is for has.
std::size_t take_by_window_128(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity);
#endif

#ifdef NUMBERFILTERS_HAVE_128
// The same 128-bit reader with the blocks of short numbers taken at a fixed
// stride first (take_at_stride_128), then the windows; call only
// where the processor has what reader_path::stride_128 needs (on x86-64,
// SSE3 and SSSE3 besides SSE2).
std::size_t take_stride_then_window_128(const char*& pos, const char* end, std::int32_t* numbers,
                                           std::size_t capacity);
// The fixed-stride reader by itself: takes the plain numbers at the start of
// [pos, end) 64 bytes at a time, while each block holds only numbers of one
// to four digits ended by bytes the block run takes (taken_bytes.h), and
// leaves `pos` just past the last one taken (or past blanks where no number
// is under way). Reads only where 80 bytes from the block are
// before `end`, and only while capacity has room for 32 more numbers; it may
// write up to 32 numbers past those it takes, never past capacity.
std::size_t take_at_stride_128(const char*& pos, const char* end, std::int32_t* numbers,
                                          std::size_t capacity);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX2
// The same with AVX2 vectors; call only where the processor has every
// feature of READER_AVX2_TARGET (form_targets.h). With the classification and the values of a window for the tests.
std::size_t take_by_window_avx2(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity);
window_classes classify_window_avx2(const char* p);
void window_values_avx2(const char* p, std::uint16_t values[window_size]);
// The AVX2 reader with the blocks of short and of long numbers first taken
// at a fixed stride (take_at_stride_avx2, take_long_at_stride_avx2), then
// the windows: what the AVX2
// path takes, with the same needs (READER_AVX2_TARGET).
std::size_t take_stride_then_window_avx2(const char*& pos, const char* end, std::int32_t* numbers,
                                           std::size_t capacity);
// The AVX2 fixed-stride reader by itself: takes the plain numbers at the
// start of [pos, end) 64 bytes at a time, while each block holds only
// numbers of one to four digits ended by bytes the block run takes
// (taken_bytes.h), and leaves `pos` just past the last one taken (or past
// blanks where no number is under way). Reads only where 129 bytes
// from the block are before `end`, and only while capacity has room for 32
// more numbers; it may write up to 32 numbers past those it takes, never
// past capacity.
std::size_t take_at_stride_avx2(const char*& pos, const char* end, std::int32_t* numbers,
                                           std::size_t capacity);
// The AVX2 fixed-stride reader of long numbers by itself: the same, while
// each block holds only numbers of one to ten digits below 2^31, at most
// eight ending in it. Reads only where 129 bytes from the block are before
// `end`, and only while capacity has room for 8 more numbers; it may write
// up to 8 numbers past those it takes, never past capacity.
std::size_t take_long_at_stride_avx2(const char*& pos, const char* end, std::int32_t* numbers,
                                     std::size_t capacity);
#endif

#ifdef NUMBERFILTERS_HAVE_AVX512
// The same reader with AVX-512: the blocks of short and of long numbers
// taken at a fixed stride (take_at_stride_avx512, take_long_at_stride_avx512),
// then the windows with their
// values packed (F, BW, VL and VBMI2); call only where the processor has
// what reader_path::avx512 needs.
std::size_t take_stride_then_window_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                      std::size_t capacity);
// The fixed-stride reader by itself: takes the plain numbers at the start of
// [pos, end) 64 bytes at a time, while each block holds only numbers of one
// to four digits ended by bytes the block run takes (taken_bytes.h), and
// leaves `pos` just past the last one taken (or past blanks where no number
// is under way). Reads only where 128 bytes from the block are
// before `end`, and only while capacity has room for 32 more numbers; it may
// write up to 32 numbers past those it takes, never past capacity.
std::size_t take_at_stride_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                             std::size_t capacity);
// The fixed-stride reader of long numbers by itself: the same, while each
// block holds only numbers of one to ten digits below 2^31, at most eight
// ending in it. Reads only where 128 bytes from the block are before `end`,
// and only while capacity has room for 8 more numbers; it may write up to 8
// numbers past those it takes, never past capacity.
std::size_t take_long_at_stride_avx512(const char*& pos, const char* end, std::int32_t* numbers,
                                       std::size_t capacity);
#endif
