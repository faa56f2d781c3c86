// The targets the vector forms are compiled for (form_targets.h) against
// the choice of path and against the compiler: each form is taken only on
// a processor with every feature its target names, and its target names
// every feature the compiler turns on for it, which the compiler may then
// use anywhere in the form.
#include "form_targets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "stage_paths.h"

namespace {

// The reading of target names, where the reader sees it: every name known,
// or one not (the check that stops a build whose target names a feature
// the processor layer cannot read), first, in the middle or last.
static_assert(names_only_known_features("avx2,fma,bmi"));
static_assert(names_only_known_features("asimd"));
static_assert(!names_only_known_features("avx2,avx513"));
static_assert(!names_only_known_features("sse4,avx2"));
static_assert(!names_only_known_features("avx2,sse5,fma"));
static_assert(features_named("sse4.1,popcnt").sse41 && features_named("sse4.1,popcnt").popcnt &&
              !features_named("sse4.1,popcnt").avx2);

// A vector form: its target, what else its stage needs of the processor
// before it takes it, and whether the stage takes it.
struct vector_form {
    const char* name;
    unsigned bits;
    const char* target;
    const char* also_needs;
    bool (*taken)(const processor_features& has);
};

const vector_form every_form[] = {
    {"WHEEL_DIVISOR_AVX2_TARGET", 256, WHEEL_DIVISOR_AVX2_TARGET, "",
     [](const processor_features& has) { return wheel_divisor_path_for(has) == wheel_divisor_path::avx2_fma; }},
    {"WHEEL_BATCH_AVX2_TARGET", 256, WHEEL_BATCH_AVX2_TARGET, "",
     [](const processor_features& has) { return wheel_batch_path_for(has) == wheel_batch_path::avx2; }},
    {"WHEEL_BATCH_AVX512_TARGET", 512, WHEEL_BATCH_AVX512_TARGET, "",
     [](const processor_features& has) { return wheel_batch_path_for(has) == wheel_batch_path::avx512; }},
    {"SPLIT_AVX2_TARGET", 256, SPLIT_AVX2_TARGET, "",
     [](const processor_features& has) { return split_path_for(has) == split_path::avx2; }},
    {"SPLIT_AVX512_TARGET", 512, SPLIT_AVX512_TARGET, "",
     [](const processor_features& has) { return split_path_for(has) == split_path::avx512; }},
    {"LANES_128_TARGET", 128, LANES_128_TARGET, "",
     [](const processor_features& has) { return wheel_batch_path_for(has) == wheel_batch_path::lanes_128; }},
    {"LANES_128_TARGET_first_check", 128, LANES_128_TARGET, "",
     [](const processor_features& has) { return first_check_path_for(has) == first_check_path::lanes_128; }},
    {"SMALL_COUNTS_AVX2_TARGET", 256, SMALL_COUNTS_AVX2_TARGET, "",
     [](const processor_features& has) { return small_count_path_for(has) == small_count_path::avx2; }},
    {"SMALL_COUNTS_AVX512_TARGET", 512, SMALL_COUNTS_AVX512_TARGET, "",
     [](const processor_features& has) { return small_count_path_for(has) == small_count_path::avx512; }},
    {"FIRST_CHECK_AVX2_TARGET", 256, FIRST_CHECK_AVX2_TARGET, "",
     [](const processor_features& has) { return first_check_path_for(has) == first_check_path::avx2; }},
    {"FIRST_CHECK_AVX512_TARGET", 512, FIRST_CHECK_AVX512_TARGET, "",
     [](const processor_features& has) { return first_check_path_for(has) == first_check_path::avx512; }},
    {"READER_STRIDE_128_TARGET", 128, READER_STRIDE_128_TARGET, "sse2",
     [](const processor_features& has) { return reader_path_for(has) == reader_path::stride_128; }},
    {"READER_AVX2_TARGET", 256, READER_AVX2_TARGET, "",
     [](const processor_features& has) { return reader_path_for(has) == reader_path::avx2; }},
    // The AVX-512 reader runs the AVX2 reader's windows.
    {"READER_AVX512_TARGET", 512, READER_AVX512_TARGET, READER_AVX2_TARGET,
     [](const processor_features& has) { return reader_path_for(has) == reader_path::avx512; }},
};

void PrintTo(const vector_form& form, std::ostream* out)
{
    *out << form.name << " (" << form.target << ")";
}

std::string form_name(const testing::TestParamInfo<vector_form>& info)
{
    return info.param.name;
}

processor_features either(processor_features a, const processor_features& b)
{
    for (const named_feature& feature : every_feature)
        a.*feature.has = a.*feature.has || b.*feature.has;
    return a;
}

class each_form : public testing::TestWithParam<vector_form> {};

// With exactly what it names (and SSE2, which every x86-64 processor has)
// the form is taken, and without any one of those features it is not.
TEST_P(each_form, is_taken_only_with_every_feature_its_target_names)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the x86-64 forms are not built for this processor";
#endif
    const vector_form& form = GetParam();
    processor_features has = either(features_named(form.target), features_named(form.also_needs));
    has.sse2 = true;
    const bool built = form.bits == 512 ? built_with_avx512 : form.bits == 256 ? built_with_avx2 : built_with_128;
    if (!built)
        GTEST_SKIP() << "this build leaves the form out (its width is above the cap)";
    EXPECT_TRUE(form.taken(has));
    const processor_features named = features_named(form.target);
    for (const named_feature& feature : every_feature) {
        if (!(named.*feature.has))
            continue;
        processor_features without = has;
        without.*feature.has = false;
        EXPECT_FALSE(form.taken(without)) << "taken without " << feature.name;
    }
}

#if defined(__x86_64__) && defined(NUMBERFILTERS_TEST_COMPILER)
// The features the compiler turns on for a target: the feature macros it
// defines with the target's features as options, less those it defines
// with none. Empty where the compiler cannot be run.
std::set<std::string> macros_for(std::string_view target)
{
    std::string command = NUMBERFILTERS_TEST_COMPILER " -dM -E -x c++ /dev/null";
    std::string_view rest = target;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        command += " -m";
        command += rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    std::set<std::string> macros;
    FILE* defined = popen(command.c_str(), "r");
    if (defined == nullptr)
        return macros;
    char line[512];
    while (std::fgets(line, sizeof line, defined) != nullptr) {
        const std::string_view text = line;
        if (text.substr(0, 8) != "#define ")
            continue;
        const std::string_view rest_of_line = text.substr(8);
        macros.emplace(rest_of_line.substr(0, rest_of_line.find(' ')));
    }
    pclose(defined);
    return macros;
}

// The feature each of the compiler's feature macros stands for, by its
// target name; empty for the macros of no instruction the compiler uses of
// its own accord (those of instructions only their intrinsics reach, which
// these forms do not call), and nothing for a macro this table does not
// know.
std::optional<std::string_view> feature_of(std::string_view macro)
{
    struct macro_feature {
        std::string_view macro;
        std::string_view feature;
    };
    static constexpr macro_feature table[] = {
        {"__SSE3__", "sse3"},
        {"__SSSE3__", "ssse3"},
        {"__SSE4_1__", "sse4.1"},
        {"__SSE4_2__", "sse4.2"},
        {"__POPCNT__", "popcnt"},
        {"__AVX__", "avx"},
        {"__AVX2__", "avx2"},
        {"__F16C__", "f16c"},
        {"__FMA__", "fma"},
        {"__BMI__", "bmi"},
        {"__AVX512F__", "avx512f"},
        {"__AVX512BW__", "avx512bw"},
        {"__AVX512VL__", "avx512vl"},
        {"__AVX512DQ__", "avx512dq"},
        {"__AVX512CD__", "avx512cd"},
        {"__AVX512VBMI__", "avx512vbmi"},
        {"__AVX512VBMI2__", "avx512vbmi2"},
        {"__AVX512BITALG__", "avx512bitalg"},
        {"__XSAVE__", ""},
        {"__CRC32__", ""},
    };
    for (const macro_feature& entry : table) {
        if (entry.macro == macro)
            return entry.feature;
    }
    // GCC says that it fuses multiplications and additions (of each width of
    // floating point) this way, not with __FMA__, where avx512f turns FMA on.
    if (macro.substr(0, 13) == "__FP_FAST_FMA")
        return "fma";
    return std::nullopt;
}

#endif

TEST_P(each_form, names_every_feature_the_compiler_turns_on_with_it)
{
#if !defined(__x86_64__) || !defined(NUMBERFILTERS_TEST_COMPILER)
    GTEST_SKIP() << "the compiler of the x86-64 forms cannot be run here";
#else
    const vector_form& form = GetParam();
    const std::set<std::string> plain = macros_for("");
    ASSERT_FALSE(plain.empty()) << "the compiler " NUMBERFILTERS_TEST_COMPILER " did not run";
    const processor_features named = features_named(form.target);
    for (const std::string& macro : macros_for(form.target)) {
        if (plain.count(macro) != 0)
            continue;
        const std::optional<std::string_view> feature = feature_of(macro);
        ASSERT_TRUE(feature.has_value()) << macro << ": a feature macro this test does not know";
        if (feature->empty())
            continue;
        bool is_named = false;
        for (const named_feature& known : every_feature)
            is_named = is_named || (known.name == *feature && named.*known.has);
        EXPECT_TRUE(is_named) << form.name << " leaves out " << *feature << ", which the compiler turns on ("
                              << macro << ")";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(form_targets, each_form, testing::ValuesIn(every_form), form_name);

// Every target of form_targets.h has its row above.
TEST(form_targets, every_target_is_checked)
{
    std::set<std::string_view> checked;
    for (const vector_form& form : every_form)
        checked.insert(form.name);
#define CHECKED(target) EXPECT_EQ(checked.count(#target), 1u) << #target;
    NUMBERFILTERS_EVERY_TARGET(CHECKED)
#undef CHECKED
}

}  // namespace
