#pragma once
// A needle gauge: a needle over a half-circle dial, turned in proportion to
// (progress - minimum) / (maximum - minimum), pointing left at the minimum,
// straight up at half scale and right at the maximum. The dial resolves whole
// percent of the scale, so a gauge from 0 to 1000 moves in steps of 10.
// The scale is marked in bar, 100 units to the bar: a tick at every bar and
// a number at every second (or more, on a long scale), and the unit.

#include <QWidget>

namespace welkor {

class NeedleGauge : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kUnitsPerBar = 100;

    explicit NeedleGauge(QWidget* parent = nullptr);

    int minValue() const { return minValue_; }
    int maxValue() const { return maxValue_; }
    // Both bounds; a minimum above the maximum is taken as equal to it.
    void setRange(int minValue, int maxValue);

    int progress() const { return progress_; }
    // Holds a value outside the range at the nearer bound. When the shown
    // percentage changes, the gauge repaints at once, also while a handler
    // keeps the event loop from running.
    void setProgress(int value);

    // Whole percent of the scale, truncated: what the needle shows.
    int percentDone() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};

}  // namespace welkor
