// The choice of each stage's path: a stage takes a vector form only where
// the build compiles it and the processor has every instruction it is
// compiled for, and otherwise the next narrower one.
#include "stage_paths.h"

#include <gtest/gtest.h>

namespace {

// A processor with every x86-64 feature but those of `names`, and of
// those the ones whose bits are set in `bits`, in the order of `names`.
template <std::size_t size>
processor_features with(unsigned bits, bool processor_features::*const (&names)[size])
{
    processor_features has{};
    for (const named_feature& feature : every_feature)
        has.*feature.has = feature.name != "asimd";
    for (std::size_t i = 0; i < size; ++i)
        has.*names[i] = (bits >> i & 1) != 0;
    return has;
}

TEST(stage_paths, the_wheel_takes_its_vectors_only_with_both_avx2_and_fma)
{
    bool processor_features::*const names[] = {&processor_features::avx2, &processor_features::fma};
    for (unsigned bits = 0; bits < 4; ++bits) {
        const bool both = bits == 3;
        EXPECT_EQ(wheel_divisor_path_for(with(bits, names)),
                  both && built_with_avx2 ? wheel_divisor_path::avx2_fma : wheel_divisor_path::portable)
            << bits;
    }
}

// AVX-512 only with AVX-512 F and AVX2 (for the inverses), AVX2 with AVX2
// (and the SSE4.1 it is compiled for), 128 bits with SSE4.1 or Advanced
// SIMD, and what the build has.
TEST(stage_paths, the_batch_takes_each_width_only_with_all_it_needs)
{
    const wheel_batch_path lanes_128 = built_with_128 ? wheel_batch_path::lanes_128 : wheel_batch_path::portable;
    bool processor_features::*const names[] = {&processor_features::sse41, &processor_features::avx2,
                                               &processor_features::avx512f};
    for (unsigned bits = 0; bits < 8; ++bits) {
        const processor_features has = with(bits, names);
        // Each width with what it needs, in a build that has it; else the
        // next narrower. The AVX2 forms are compiled for SSE4.1 too.
        const bool avx2 = has.avx2 && has.sse41;
        const wheel_batch_path want = built_with_avx512 && avx2 && has.avx512f ? wheel_batch_path::avx512
                                : built_with_avx2 && avx2                ? wheel_batch_path::avx2
                                : has.sse41                              ? lanes_128
                                                                         : wheel_batch_path::portable;
        EXPECT_EQ(wheel_batch_path_for(has), want) << bits;
    }
    processor_features arm{};
    arm.asimd = true;
    EXPECT_EQ(wheel_batch_path_for(arm), lanes_128);
}

// The small counts take each width with what its target names alone: AVX2
// with or without the wheel's FMA, which they do not use (FMA only as part
// of what AVX-512 F turns on), AVX-512 only with BW and BITALG too.
TEST(stage_paths, the_small_counts_take_each_width_only_with_all_it_needs_and_avx2_without_fma)
{
    const small_count_path lanes_128 = built_with_128 ? small_count_path::lanes_128 : small_count_path::portable;
    bool processor_features::*const names[] = {&processor_features::sse2,     &processor_features::avx2,
                                               &processor_features::fma,      &processor_features::asimd,
                                               &processor_features::popcnt,   &processor_features::avx512f,
                                               &processor_features::avx512bw, &processor_features::avx512bitalg};
    for (unsigned bits = 0; bits < 256; ++bits) {
        const processor_features has = with(bits, names);
        const bool avx2 = has.avx2 && has.popcnt;
        const bool avx512 = avx2 && has.fma && has.avx512f && has.avx512bw && has.avx512bitalg;
        const small_count_path want = built_with_avx512 && avx512 ? small_count_path::avx512
                                      : built_with_avx2 && avx2   ? small_count_path::avx2
                                      : has.sse2 || has.asimd     ? lanes_128
                                                                  : small_count_path::portable;
        EXPECT_EQ(small_count_path_for(has), want) << bits;
    }
}

// Every combination of the features the three forms' targets name: each one
// missing alone keeps its form from being taken (SSE4.1 the 128-bit one and,
// as the wider ones are compiled for it too, those); Advanced SIMD alone
// takes the 128-bit form.
TEST(stage_paths, the_first_check_takes_each_form_only_with_every_feature_its_target_names)
{
    const first_check_path lanes_128 = built_with_128 ? first_check_path::lanes_128 : first_check_path::portable;
    bool processor_features::*const names[] = {&processor_features::avx2,     &processor_features::popcnt,
                                               &processor_features::fma,      &processor_features::avx512f,
                                               &processor_features::avx512vl, &processor_features::avx512dq,
                                               &processor_features::avx512cd, &processor_features::sse41};
    for (unsigned bits = 0; bits < 256; ++bits) {
        const bool sse41 = (bits & 128) != 0;
        const first_check_path narrow = sse41 ? lanes_128 : first_check_path::portable;
        const first_check_path avx2 = built_with_avx2 && sse41 && (bits & 3) == 3 ? first_check_path::avx2 : narrow;
        EXPECT_EQ(first_check_path_for(with(bits, names)),
                  bits == 255 && built_with_avx512 ? first_check_path::avx512 : avx2)
            << bits;
    }
    processor_features arm{};
    arm.asimd = true;
    EXPECT_EQ(first_check_path_for(arm), lanes_128);
}

// Every combination of eight features the wider readers are compiled for:
// each one missing alone keeps its path from being taken (POPCNT both).
TEST(stage_paths, the_windows_take_avx2_only_with_bmi_too_avx512_only_with_all_its_parts_on_top)
{
    const reader_path otherwise = built_with_128 ? reader_path::stride_128 : reader_path::portable;
    const reader_path avx2 = built_with_avx2 ? reader_path::avx2 : otherwise;
    const reader_path avx512 = built_with_avx512 ? reader_path::avx512 : avx2;
    bool processor_features::*const names[] = {
        &processor_features::avx2,       &processor_features::bmi,         &processor_features::avx512f,
        &processor_features::avx512bw,   &processor_features::avx512vl,    &processor_features::avx512vbmi,
        &processor_features::avx512vbmi2, &processor_features::popcnt,
    };
    for (unsigned bits = 0; bits < 256; ++bits) {
        const processor_features has = with(bits, names);
        const bool all_avx512 = has.avx512f && has.avx512bw && has.avx512vl && has.avx512vbmi && has.avx512vbmi2;
        const reader_path expected = !(has.avx2 && has.bmi && has.popcnt) ? otherwise : all_avx512 ? avx512 : avx2;
        EXPECT_EQ(reader_path_for(has), expected) << bits;
    }
    EXPECT_EQ(reader_path_for(processor_features{}), reader_path::portable);
    processor_features arm{};
    arm.asimd = true;
    EXPECT_EQ(reader_path_for(arm), built_with_128 ? reader_path::stride_128 : reader_path::portable);
}

// Below AVX2, the windows take the 128-bit reader with its fixed stride
// with Advanced SIMD, or with SSE2, SSE3 and SSSE3 (its byte shuffle), and
// without the stride with SSE2 alone, whatever else is missing.
TEST(stage_paths, the_windows_take_the_fixed_stride_at_128_bits_only_with_ssse3_and_sse3_or_advanced_simd)
{
    const reader_path strided = built_with_128 ? reader_path::stride_128 : reader_path::portable;
    const reader_path plain = built_with_128 ? reader_path::window_128 : reader_path::portable;
    bool processor_features::*const names[] = {&processor_features::sse2, &processor_features::sse3,
                                               &processor_features::ssse3, &processor_features::asimd,
                                               &processor_features::sse41, &processor_features::popcnt};
    for (unsigned bits = 0; bits < 64; ++bits) {
        // A processor without AVX2, whose wider readers are not taken.
        processor_features has = with(bits, names);
        has.avx2 = false;
        const reader_path want = has.asimd || (has.sse2 && has.sse3 && has.ssse3) ? strided
                                 : has.sse2                                        ? plain
                                                                                   : reader_path::portable;
        EXPECT_EQ(reader_path_for(has), want) << bits;
    }
}

// AVX-512 only with AVX-512 F, BW, VL and VBMI2 (its compress of 16-bit
// lanes) and AVX2, AVX2 only with POPCNT and SSE4.1 too (its target names
// them), 128 bits with SSE4.1 or Advanced SIMD, and what the build has.
TEST(stage_paths, the_split_takes_each_width_only_with_all_it_needs)
{
    const split_path lanes_128 = built_with_128 ? split_path::lanes_128 : split_path::portable;
    bool processor_features::*const names[] = {&processor_features::sse41,    &processor_features::avx2,
                                               &processor_features::popcnt,   &processor_features::avx512f,
                                               &processor_features::avx512bw, &processor_features::avx512vl,
                                               &processor_features::avx512vbmi2};
    for (unsigned bits = 0; bits < 128; ++bits) {
        const processor_features has = with(bits, names);
        // The AVX2 forms are compiled for SSE4.1 too.
        const bool avx2 = has.avx2 && has.popcnt && has.sse41;
        const bool avx512 = avx2 && has.avx512f && has.avx512bw && has.avx512vl && has.avx512vbmi2;
        const split_path want = built_with_avx512 && avx512 ? split_path::avx512
                                : built_with_avx2 && avx2   ? split_path::avx2
                                : has.sse41                 ? lanes_128
                                                            : split_path::portable;
        EXPECT_EQ(split_path_for(has), want) << bits;
    }
    processor_features arm{};
    arm.asimd = true;
    EXPECT_EQ(split_path_for(arm), lanes_128);
}

TEST(stage_paths, this_processor_takes_the_paths_its_features_give)
{
    const stage_paths chosen = processor_paths();
    const stage_paths expected = paths_for(this_processor());
    EXPECT_EQ(chosen.wheel_divisor, expected.wheel_divisor);
    EXPECT_EQ(chosen.wheel_batch, expected.wheel_batch);
    EXPECT_EQ(chosen.small_counts, expected.small_counts);
    EXPECT_EQ(chosen.first_check, expected.first_check);
    EXPECT_EQ(chosen.reader, expected.reader);
    EXPECT_EQ(chosen.split, expected.split);
#if defined(__aarch64__)
    // Every ARMv8-A processor has Advanced SIMD.
    EXPECT_TRUE(this_processor().asimd);
    EXPECT_EQ(chosen.wheel_batch, built_with_128 ? wheel_batch_path::lanes_128 : wheel_batch_path::portable);
    EXPECT_EQ(chosen.first_check, built_with_128 ? first_check_path::lanes_128 : first_check_path::portable);
#endif
}

}  // namespace
