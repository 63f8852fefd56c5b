#pragma once
// The chart of a friction law: μ against speed at one force on a block,
// for the law editor and the report.

#include <QString>

#include <vector>

#include "stop.h"

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace welkor {

// A new chart (the caller owns it) of the points, titled with the law's
// name and the force; the speed axis from 0 to the last point, μ from 0 to
// a little above the highest.
QChart* frictionCurveChart(const std::vector<FrictionCurvePoint>& points, const QString& title);

}  // namespace welkor
