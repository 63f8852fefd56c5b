#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "exactmath.h"
#include "sheetfixture.h"

namespace welkor {
namespace {

using testing_support::bits;

// Apart by at most `ulps` units in the last place of the expected value.
::testing::AssertionResult withinUlps(Extended actual, Extended expected, int ulps) {
    const Extended ulp = std::nextafter(std::fabs(expected), LDBL_MAX) - std::fabs(expected);
    if (std::fabs(actual - expected) <= ulps * ulp) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << bits(actual) << " vs " << bits(expected) << ", "
           << static_cast<double>(std::fabs(actual - expected) / ulp) << " ulps apart";
}

TEST(ExactMath, LogarithmAgreesWithTheLibrarysWithinItsAccuracy) {
    // Across the whole range, near the split points of the mantissa (√½,
    // 1, √2) and next to 1, where the logarithm is smallest.
    for (const Extended x :
         {0x1p-16382L, 0x1p-64L, 1e-19L, 0.1L, 0.5L, 0.70710678118654752L, 0.70710678118654753L,
          0.75L, 1 - 0x1p-64L, 1 + 0x1p-63L, 1.25L, 1.41421356237309505L, 2.0L, 3.0L, 10.0L,
          12345.678L, 1e300L, LDBL_MAX}) {
        const Extended expected = std::log(x);
        EXPECT_LE(std::fabs(naturalLog(x) - expected), 1e-18L * std::fabs(expected)) << bits(x);
    }
    EXPECT_EQ(naturalLog(1), 0);
    EXPECT_EQ(naturalLog(0.5L), -naturalLog(2));
}

TEST(ExactMath, ExponentialAgreesWithTheLibrarysWithinAFewUlps) {
    // Small arguments where the series alone answers, the reduction's
    // boundaries at ±½ ln 2, whole multiples of ln 2, and the far ends of
    // the format down into its subnormals.
    for (const Extended x : {0x1p-70L,
                             -0x1p-40L,
                             1e-10L,
                             0.1L,
                             -0.25L,
                             0.3465735902799726547L,
                             -0.3465735902799726548L,
                             0.5L,
                             0.693147180559945309417L,
                             1.0L,
                             -1.0L,
                             2.3L,
                             3.14159265358979323846L,
                             10.0L,
                             -10.0L,
                             100.0L,
                             -100.0L,
                             700.5L,
                             11000.0L,
                             11356.0L,
                             -11355.0L}) {
        EXPECT_TRUE(withinUlps(naturalExp(x), std::exp(x), 3)) << "e^" << bits(x);
    }
    EXPECT_EQ(naturalExp(0), 1);
    EXPECT_EQ(naturalExp(12000), HUGE_VALL);
    EXPECT_EQ(naturalExp(-12000), 0);
    EXPECT_TRUE(std::isnan(naturalExp(NAN)));
}

TEST(ExactMath, PowerAgreesWithTheLibrarysWithinAFewUlps) {
    struct Case {
        Extended x, y;
    };
    // The braking curves' exponent over the braked weight percentages a
    // train may have, and powers elsewhere in the range.
    for (const Case c :
         {Case{30, 0.428L}, Case{100, 0.428L}, Case{135, 0.428L}, Case{250, 0.428L}, Case{2, 0.5L},
          Case{10, -3}, Case{0.001L, 2.5L}, Case{1e-5L, -0.3L}, Case{7.25L, 1}}) {
        // e^(y log x) carries the rounding of y log x, relative to the
        // power as large as y log x is.
        const int ulps = 3 + static_cast<int>(std::fabs(c.y * std::log(c.x)));
        EXPECT_TRUE(withinUlps(power(c.x, c.y), std::pow(c.x, c.y), ulps))
            << bits(c.x) << " ^ " << bits(c.y);
    }
    EXPECT_EQ(power(5, 0), 1);
    EXPECT_EQ(power(0, 0.428L), 0);
    EXPECT_EQ(power(0, 0), 1);
    EXPECT_TRUE(std::isnan(power(0, -1)));
    EXPECT_TRUE(std::isnan(power(-2, 0.5L)));
}

}  // namespace
}  // namespace welkor
