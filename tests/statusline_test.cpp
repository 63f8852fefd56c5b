/*
 * Checks the status line: initialStatusLine and statusLine format time, speed, distance, pipe and
 * cylinder pressures with the chosen separator. readStatusLine takes the five value texts back
 * out, or gives nothing for a line of another form.
 */
#include "statusline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace welkor {
namespace {

TEST(StatusLine, AtStartUpWithEitherSeparator) {
    // At start-up the speed is 100 and the pipe 5, whatever the separator.
    EXPECT_EQ(initialStatusLine(','), "Welkor 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00");
    EXPECT_EQ(initialStatusLine('.'), "Welkor 0.1  t: 0.00; v: 100.00; l: 0.00; p: 5.00; s: 0.00");
}

TEST(StatusLine, ShowsFiveSignificantDigitsOfDistanceAndUnclampedSpeed) {
    // Values are rounded to five significant digits, then shown with two decimals: 123.456 shows
    // 123,50 and 1234.567 shows 1234,60. Speed is passed in m/s and shown in km/h: −0.00194 × 3.6
    // ≈ −0.007 shows −0,01.
    EXPECT_EQ(statusLine(123.456f, -0.0019400f, 1234.567f, 0.0099798f, 3.8023121f, ','),
              "Welkor 0.1  t: 123,50; v: -0,01; l: 1234,60; p: 0,01; s: 3,80");
    // A speed that rounds to zero hundredths shows no sign.
    EXPECT_EQ(statusLine(0, -0.001f, 0, 5, 0, ','),
              "Welkor 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00");
}

TEST(StatusLine, ReadsBackTheFiveValuesItWrote) {
    struct Case {
        const char* name;
        std::string line;
        std::optional<std::vector<std::string>> values;
    };
    // Reading gives the texts as written, not numbers: a large distance comes back as 1,2346E5. An
    // empty value or a missing name gives nothing.
    const Case cases[] = {
        {"reference stop",
         statusLine(40.220161f, -0.0019400f, 648.92358f, 0.0099798f, 3.8023121f, ','),
         std::vector<std::string>{"40,22", "-0,01", "648,92", "0,01", "3,80"}},
        {"start-up, point", initialStatusLine('.'),
         std::vector<std::string>{"0.00", "100.00", "0.00", "5.00", "0.00"}},
        {"general form of a large distance", statusLine(1, 1, 123456.7f, 5, 0, ','),
         std::vector<std::string>{"1,00", "3,60", "1,2346E5", "5,00", "0,00"}},
        {"another program's title", "Form1", std::nullopt},
        {"a value missing", "Welkor 0.1  t: 1,00; v: ; l: 0,00; p: 5,00; s: 0,00", std::nullopt},
        {"a name missing", "Welkor 0.1  t: 1,00; v: 2,00; l: 0,00; s: 0,00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StatusValues> read = readStatusLine(c.line);
        ASSERT_EQ(read.has_value(), c.values.has_value()) << c.line;
        if (read) {
            EXPECT_EQ((std::vector<std::string>{read->timeS, read->speedKmh, read->distanceM,
                                                read->pipeBar, read->cylinderBar}),
                      *c.values);
        }
    }
}

}  // namespace
}  // namespace welkor
