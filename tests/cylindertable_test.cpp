/*
 * Checks that CylinderArea matches only the exact whole text of a size, such as 16" giving 12.972,
 * and returns 0 for anything else: stray spaces, other quote marks, a decimal comma, a size not in
 * the table or empty text.
 */
#include "cylindertable.h"

#include <gtest/gtest.h>

#include <string>

namespace welkor {
namespace {

struct AreaCase {
    const char* name;
    std::string text;
    float expectedDm2;
};

class CylinderAreaOf : public testing::TestWithParam<AreaCase> {};

TEST_P(CylinderAreaOf, MatchesWholeTextByteForByte) {
    const AreaCase& c = GetParam();
    // Exact float equality with no tolerance, so each area must match its literal bit for bit.
    EXPECT_EQ(CylinderArea(c.text), c.expectedDm2);
}

// Each case's name becomes its test name, so names must stay unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, CylinderAreaOf,
    testing::Values(AreaCase{"sixteen", "16\"", 12.972f}, AreaCase{"fourteen", "14\"", 9.931f},
                    AreaCase{"twelve", "12\"", 7.297f}, AreaCase{"ten", "10\"", 5.067f},
                    AreaCase{"nine", "9\"", 4.104f}, AreaCase{"eight", "8\"", 3.243f},
                    AreaCase{"bare_digits", "16", 0.0f}, AreaCase{"leading_space", " 16\"", 0.0f},
                    AreaCase{"trailing_space", "16\" ", 0.0f},
                    AreaCase{"two_apostrophes", "16''", 0.0f},
                    AreaCase{"double_prime", "16″", 0.0f}, AreaCase{"decimal", "16,0\"", 0.0f},
                    AreaCase{"not_in_table", "15\"", 0.0f}, AreaCase{"empty", "", 0.0f}),
    [](const testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// Widening a float to double is exact, so this decimal pins the stored value to the single nearest
// 12.972.
TEST(CylinderTable, HoldsThreeDecimalAreasInSinglePrecision) {
    // 12.972 as a single, not as a double.
    EXPECT_EQ(static_cast<double>(CylinderArea("16\"")), 12.9720001220703125);
}

}  // namespace
}  // namespace welkor
