#pragma once
// What a chart on screen answers to: a click on a legend marker shows or
// hides its series (and an axis only that series uses); hovering a line
// shows the figures of its nearest point as a tooltip. For the window only:
// a chart drawn into a file or a report answers to nothing.

#include <vector>

#include "runchart.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace welkor {

// Makes the chart of `runs` interactive in a view; the tooltips show over
// `tooltipParent`.
void makeInteractive(QChart* chart, const std::vector<ChartedRun>& runs, char decimalSeparator,
                     QWidget* tooltipParent);

}  // namespace welkor
