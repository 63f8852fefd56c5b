// The needle gauge of the test page.

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "needlegauge.h"

namespace welkor::testing_ui {
namespace {

// A value outside the range is held at the nearer end: 1200 becomes 1000 and -5 becomes 0, while
// 380 inside it stays as given.
TEST(NeedleGauge, HoldsAValueOutsideItsRangeAtTheNearerEnd) {
    NeedleGauge gauge;
    gauge.setRange(0, 1000);
    gauge.setProgress(1200);
    EXPECT_EQ(gauge.progress(), 1000);
    gauge.setProgress(-5);
    EXPECT_EQ(gauge.progress(), 0);
    gauge.setProgress(380);
    EXPECT_EQ(gauge.progress(), 380);
}

TEST(NeedleGauge, ResolvesWholePercentOfTheScale) {
    NeedleGauge gauge;
    gauge.setRange(0, 1000);
    // Percentages are cut down, not rounded: 509 of 1000 is 50.9 %, shown as 50, and 999 is 99;
    // only 1000 gives 100.
    const int cases[][2] = {{0, 0}, {9, 0}, {10, 1}, {380, 38}, {509, 50}, {999, 99}, {1000, 100}};
    for (const auto& [progress, percent] : cases) {
        gauge.setProgress(progress);
        EXPECT_EQ(gauge.percentDone(), percent) << progress;
    }
}

// Counts the paint events delivered to the object it watches; returning false lets every event go
// on, so the gauge still paints.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a paint event and 0 for any other.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(NeedleGauge, RepaintsAtOnceWhenTheShownPercentageChangesAndOnlyThen) {
    NeedleGauge gauge;
    gauge.setRange(0, 1000);
    gauge.resize(105, 57);
    gauge.show();
    // Waiting for exposure and handling pending events first keeps the first paint of the shown
    // gauge out of the count.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    QApplication::processEvents();
    PaintCounter counter;
    gauge.installEventFilter(&counter);

    // No events are handled between a call and its check, so only a paint made inside setProgress
    // itself is counted.
    gauge.setProgress(500);
    EXPECT_EQ(counter.paints, 1);
    gauge.setProgress(505);  // still 50 %
    EXPECT_EQ(counter.paints, 1);
    // 510 of 1000 is 51 %, so the shown percentage changes and one more paint follows.
    gauge.setProgress(510);
    EXPECT_EQ(counter.paints, 2);
}

// Whether the needle passes near the point halfway along a needle at the
// given angle (degrees, counter-clockwise from pointing right): a dark pixel
// within one pixel of it. The dial of a 105 x 57 gauge stands on its bottom
// edge with the hub at the middle.
bool needleNear(const QImage& image, double degrees) {
    // 52.5 and 54.5 put the hub at the middle of the bottom edge; the point lies 0.45 of the way
    // along radii of 50 across and 52 up. At 135° this gives x = 36, y = 37; at 90°, x = 52, y =
    // 31.
    const double radians = degrees * 3.14159265358979 / 180;
    const int x = static_cast<int>(52.5 + 0.45 * 50 * std::cos(radians));
    const int y = static_cast<int>(54.5 - 0.45 * 52 * std::sin(radians));
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // qGray below 128 counts as a dark pixel of the needle.
            if (qGray(image.pixel(x + dx, y + dy)) < 128) {
                return true;
            }
        }
    }
    return false;
}

TEST(NeedleGauge, TurnsFromLeftAtZeroThroughUpAtHalfScaleToRightAtFullScale) {
    NeedleGauge gauge;
    gauge.setRange(0, 1000);
    gauge.resize(105, 57);
    struct Case {
        int progress;
        bool upLeft, up, upRight;
    };
    // Progress maps onto the half circle from 180° down to 0°: 250 is 25 %, so 135°, upper left; 0
    // and 1000 lie flat and pass near none of the three points.
    const Case cases[] = {
        {0, false, false, false},  {250, true, false, false},   {500, false, true, false},
        {750, false, false, true}, {1000, false, false, false},
    };
    for (const Case& c : cases) {
        gauge.setProgress(c.progress);
        // grab renders the gauge into a pixmap without it being shown.
        const QImage image = gauge.grab().toImage();
        EXPECT_EQ(needleNear(image, 135), c.upLeft) << c.progress;
        EXPECT_EQ(needleNear(image, 90), c.up) << c.progress;
        EXPECT_EQ(needleNear(image, 45), c.upRight) << c.progress;
    }
}

}  // namespace
}  // namespace welkor::testing_ui
