#include "statusline.h"

#include <gtest/gtest.h>

namespace welkor {
namespace {

TEST(StatusLine, AtStartUpWithEitherSeparator) {
    EXPECT_EQ(initialStatusLine(','), "Welkor 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00");
    EXPECT_EQ(initialStatusLine('.'), "Welkor 0.1  t: 0.00; v: 100.00; l: 0.00; p: 5.00; s: 0.00");
}

TEST(StatusLine, ShowsFiveSignificantDigitsOfDistanceAndUnclampedSpeed) {
    EXPECT_EQ(statusLine(123.456f, -0.0019400f, 1234.567f, 0.0099798f, 3.8023121f, ','),
              "Welkor 0.1  t: 123,50; v: -0,01; l: 1234,60; p: 0,01; s: 3,80");
    // A speed that rounds to zero hundredths shows no sign.
    EXPECT_EQ(statusLine(0, -0.001f, 0, 5, 0, ','),
              "Welkor 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00");
}

}  // namespace
}  // namespace welkor
