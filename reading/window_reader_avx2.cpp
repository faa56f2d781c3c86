// The block run's window reader with AVX2 vectors: a whole window in one
// vector (window_classes_avx2.h), and BMI1 for the bit masks.
#include "plain_numbers.h"

#ifdef NUMBERFILTERS_HAVE_AVX2

#include <immintrin.h>

#define THIS_FORM COMPILED_FOR(READER_AVX2_TARGET)

#include "window_classes_avx2.h"
#include "window_reader.h"

namespace {

// The whole reader for AVX2: every step inlined here, so that all of it is
// compiled for these instructions and none of it is shared with the others.
THIS_FORM __attribute__((flatten)) std::size_t take_avx2(const char*& pos, const char* end, std::int32_t* numbers,
                                                         std::size_t capacity)
{
    return take_numbers(pos, end, numbers, capacity, classify, values, value);
}

}  // namespace

std::size_t take_by_window_avx2(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity)
{
    return take_avx2(pos, end, numbers, capacity);
}

window_classes classify_window_avx2(const char* p)
{
    return classify(p);
}

void window_values_avx2(const char* p, std::uint16_t out[window_size])
{
    values(p, out);
}

#endif
