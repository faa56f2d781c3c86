// The block run's reader: the portable and 128-bit forms, and the choice of
// form for this processor.
#include "plain_numbers.h"

#include "take_windows.h"

// Asks the processor which form to use only where the AVX2 forms are built in; otherwise the build
// alone decides. The portable and 128-bit forms run the same take_numbers and differ only in the
// window classifier and window values they pass to it.
std::size_t take_plain_numbers(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity)
{
#ifdef NUMBERFILTERS_HAVE_AVX2_WINDOWS
    switch (processor_window_path()) {
#ifdef NUMBERFILTERS_HAVE_AVX512_WINDOWS
    // Chosen only when AVX2, BMI1, VL and VBMI2 are all reported, which this form requires.
    case window_path::avx512:
        return take_plain_numbers_avx512(pos, end, numbers, capacity);
#endif
    case window_path::avx2:
        return take_plain_numbers_avx2(pos, end, numbers, capacity);
    // The sse2 and portable answers leave the switch for the form fixed at build time below.
    default:
        break;
    }
#endif
#ifdef NUMBERFILTERS_HAVE_128_WINDOWS
    return take_plain_numbers_128(pos, end, numbers, capacity);
#else
    return take_plain_numbers_portable(pos, end, numbers, capacity);
#endif
}

std::size_t take_plain_numbers_portable(const char*& pos, const char* end, std::int32_t* numbers,
                                        std::size_t capacity)
{
    return take_numbers(pos, end, numbers, capacity, classify_window_portable, no_window_values{}, digits_value);
}

#ifdef NUMBERFILTERS_HAVE_128_WINDOWS
std::size_t take_plain_numbers_128(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity)
{
    return take_numbers(pos, end, numbers, capacity, classify_window_128, window_values_128, digits_value);
}
#endif
