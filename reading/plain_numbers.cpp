// The block run's reader: the portable and SSE2 forms, and the choice of
// form for this processor.
#include "plain_numbers.h"

#include "take_windows.h"

std::size_t take_plain_numbers(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity)
{
#ifdef NUMBERFILTERS_HAVE_AVX2_WINDOWS
    switch (processor_window_path()) {
#ifdef NUMBERFILTERS_HAVE_AVX512_WINDOWS
    case window_path::avx512:
        return take_plain_numbers_avx512(pos, end, numbers, capacity);
#endif
    case window_path::avx2:
        return take_plain_numbers_avx2(pos, end, numbers, capacity);
    default:
        break;
    }
#endif
#ifdef NUMBERFILTERS_HAVE_SSE2_WINDOWS
    return take_numbers(pos, end, numbers, capacity, classify_window_sse2, window_values_sse2, digits_value);
#else
    return take_plain_numbers_portable(pos, end, numbers, capacity);
#endif
}

std::size_t take_plain_numbers_portable(const char*& pos, const char* end, std::int32_t* numbers,
                                        std::size_t capacity)
{
    return take_numbers(pos, end, numbers, capacity, classify_window_portable, no_window_values{}, digits_value);
}
