// The block run's reader: the portable and 128-bit forms, and the choice of
// form for this processor.
#include "plain_numbers.h"

#include "window_reader.h"

// Hands the whole call to one form, picked by the processor's reader path, and returns that form's
// count with `pos` as the form left it. The two window forms below share take_numbers and differ
// only in the classifier and window-value arguments they give it.
std::size_t take_plain_numbers(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity)
{
    switch (processor_paths().reader) {
#ifdef NUMBERFILTERS_HAVE_AVX512
    case reader_path::avx512:
        return take_stride_then_window_avx512(pos, end, numbers, capacity);
#endif
#ifdef NUMBERFILTERS_HAVE_AVX2
    case reader_path::avx2:
        return take_stride_then_window_avx2(pos, end, numbers, capacity);
#endif
#ifdef NUMBERFILTERS_HAVE_128
    case reader_path::stride_128:
        return take_stride_then_window_128(pos, end, numbers, capacity);
    // Windows alone, for a processor without what stride_128 needs, such as SSSE3 on x86-64.
    case reader_path::window_128:
        return take_by_window_128(pos, end, numbers, capacity);
#endif
    // Also catches a path whose case is compiled out, so every build has a reader to run.
    default:
        return take_by_window_portable(pos, end, numbers, capacity);
    }
}

std::size_t take_by_window_portable(const char*& pos, const char* end, std::int32_t* numbers,
                                        std::size_t capacity)
{
    // no_window_values{} stands where the 128-bit form passes window_values_128; digits_value is
    // common to both.
    return take_numbers(pos, end, numbers, capacity, classify_window_portable, no_window_values{}, digits_value);
}

#ifdef NUMBERFILTERS_HAVE_128
std::size_t take_by_window_128(const char*& pos, const char* end, std::int32_t* numbers, std::size_t capacity)
{
    return take_numbers(pos, end, numbers, capacity, classify_window_128, window_values_128, digits_value);
}
#endif
