/*
 * Checks the two number writers against expected strings with a comma separator. formatFixed
 * rounds to a count of significant digits and pads to a count of decimals; formatGeneral writes at
 * most fifteen significant digits. Each parameterised suite names its cases, so a failure shows
 * which convention broke. A last test passes a point instead, so the separator is seen to come
 * from the argument.
 */
#include "numberformat.h"

#include <gtest/gtest.h>

#include <string>

namespace welkor {
namespace {

// One fixed-form case: precision counts the significant digits kept, and decimals the digits
// written after the separator. So 123,456 at 4 and 2 rounds to 123,5 and is padded to 123,50.
struct FixedCase {
    const char* name;
    long double value;
    int precision;
    int decimals;
    const char* expected;
};

class WritesFixed : public testing::TestWithParam<FixedCase> {};

TEST_P(WritesFixed, WithCommaSeparator) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(formatFixed(c.value, c.precision, c.decimals, ','), c.expected);
}

// When the integer part alone needs more digits than the precision, the writer switches to the E
// form at that many significant digits, so 12345,6 at precision 4 becomes 1,235E4. A precision
// outside 2 to 18 is clamped to those ends.
INSTANTIATE_TEST_SUITE_P(
    Conventions, WritesFixed,
    testing::Values(FixedCase{"pads_beyond_precision", 123.456L, 4, 2, "123,50"},
                    FixedCase{"half_rounds_away_from_zero", 0.125L, 4, 2, "0,13"},
                    FixedCase{"carry_into_new_digit", 99.996L, 4, 2, "100,00"},
                    FixedCase{"no_minus_for_rounded_zero", -0.004L, 4, 2, "0,00"},
                    FixedCase{"no_decimals", 2.5L, 4, 0, "3"},
                    FixedCase{"too_many_integer_digits_goes_general", 12345.6L, 4, 2, "1,235E4"},
                    FixedCase{"rounding_up_to_general", 9999.96L, 4, 1, "1E4"},
                    FixedCase{"five_digits_one_decimal", 12345.67L, 5, 1, "12346,0"},
                    FixedCase{"hundred_thousand", 100000.0L, 5, 1, "1E5"},
                    FixedCase{"general_with_decimals", 123456.7L, 5, 1, "1,2346E5"},
                    FixedCase{"distance", 1234.567L, 5, 2, "1234,60"},
                    FixedCase{"elapsed_time_over_hundred", 123.456L, 4, 2, "123,50"},
                    FixedCase{"zero", 0.0L, 5, 1, "0,0"},
                    FixedCase{"negative", -62.28L, 5, 1, "-62,3"},
                    FixedCase{"small_rounds_up_to_last_decimal", 0.006L, 4, 2, "0,01"},
                    FixedCase{"small_rounds_to_zero", 0.0004L, 4, 2, "0,00"},
                    FixedCase{"precision_clamped_to_two", 123.0L, 1, 0, "1,2E2"},
                    // 18 digits of the expansion are kept: 0.1 as extended is
                    // 0.100000000000000000001..., written with at most 18 decimals.
                    FixedCase{"precision_clamped_to_eighteen", 0.1L, 30, 20,
                              "0,100000000000000000"},
                    FixedCase{"single_value", 40.222076416015625L, 4, 2, "40,22"}),
    [](const testing::TestParamInfo<FixedCase>& info) { return std::string(info.param.name); });

struct GeneralCase {
    const char* name;
    long double value;
    const char* expected;
};

class WritesGeneral : public testing::TestWithParam<GeneralCase> {};

// Unlike formatFixed, this writer takes no precision or decimals, only the value and the
// separator.
TEST_P(WritesGeneral, WithFifteenDigits) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(formatGeneral(c.value, ','), c.expected);
}

// The plain form holds from 0,0001 up to 999999999999999, with no trailing zeros. Beyond either
// end, or when rounding to fifteen digits reaches 1E15, the E form is written, and negative zero
// is written as 0.
INSTANTIATE_TEST_SUITE_P(
    Conventions, WritesGeneral,
    testing::Values(GeneralCase{"decimal", 2.7L, "2,7"}, GeneralCase{"whole", 100.0L, "100"},
                    GeneralCase{"double_of_a_preset", static_cast<long double>(0.43), "0,43"},
                    GeneralCase{"third", 1.0L / 3.0L, "0,333333333333333"},
                    GeneralCase{"small_goes_scientific", 0.00001L, "1E-5"},
                    GeneralCase{"smallest_plain", 0.0001L, "0,0001"},
                    GeneralCase{"single_nearest_2_7", 2.7f, "2,70000004768372"},
                    GeneralCase{"large_goes_scientific", 1e15L, "1E15"},
                    GeneralCase{"largest_plain", 999999999999999.0L, "999999999999999"},
                    GeneralCase{"rounds_up_to_scientific", 999999999999999.9L, "1E15"},
                    GeneralCase{"negative_scientific", -1.5e-7L, "-1,5E-7"},
                    GeneralCase{"zero", 0.0L, "0"}, GeneralCase{"negative_zero", -0.0L, "0"}),
    [](const testing::TestParamInfo<GeneralCase>& info) { return std::string(info.param.name); });

// With a point, both the plain and the E forms use it.
TEST(WritesNumbers, WithTheGivenSeparator) {
    EXPECT_EQ(formatFixed(3.8L, 4, 2, '.'), "3.80");
    EXPECT_EQ(formatGeneral(0.43, '.'), "0.43");
    EXPECT_EQ(formatGeneral(1.5e-7L, '.'), "1.5E-7");
}

}  // namespace
}  // namespace welkor
