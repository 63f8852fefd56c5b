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
// name and the force; the speed axis and μ each from 0 to a round figure at
// or above its highest value in round steps, as the run charts have them,
// the numbers with the separator in force.
QChart* frictionCurveChart(const std::vector<FrictionCurvePoint>& points, const QString& title,
                           char decimalSeparator);

// The same curve on paper (the report): the axes "Prędkość [km/h]" and
// "μ [–]", each from 0 to a round figure at or above its highest value (the
// speed at least `mostKmh`) in round steps, as the run charts have them,
// the numbers with the separator in force. Lay it out at its size, then
// fitTicksToRoom.
QChart* frictionCurvePaperChart(const std::vector<FrictionCurvePoint>& points, const QString& title,
                                double mostKmh, char decimalSeparator);

}  // namespace welkor
