// The classes of 32 bytes in one AVX2 vector that the window reader and the
// reader at a fixed stride both tell apart: digits and white space
// (taken_bytes.h), each as 0xff for a byte of the class and 0 for the rest.
// Included by each AVX2 or AVX-512 form after it defines THIS_FORM, its
// target, so that every step is compiled for that form's instructions.
#pragma once

#include <immintrin.h>

#include "taken_bytes.h"

#ifndef THIS_FORM
#error "define THIS_FORM, the including form's target attribute, before including byte_classes_avx2.h"
#endif

namespace {

// '0' to '9' as 0xff, every other byte as 0 (signed comparisons: the bytes
// from 0x80 up are below '0').
THIS_FORM inline __m256i digit_bytes(__m256i bytes)
{
    return _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8('0' - 1)),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8('9' + 1), bytes));
}

// White space (taken_bytes.h) as 0xff, every other byte as 0: the range
// moved to the bottom of the signed bytes, so that one signed comparison
// bounds both its ends.
THIS_FORM inline __m256i white_space_bytes(__m256i bytes)
{
    const __m256i moved = _mm256_sub_epi8(bytes, _mm256_set1_epi8(static_cast<char>(white_space_range_first + 128)));
    return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
                           _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-128 + white_space_range_count)), moved));
}

}  // namespace
