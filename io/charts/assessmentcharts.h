#pragma once
// The charts of a brake assessment: the vehicles' braked weight percentage
// on the assessment curve (stopping distance against λ, both axes
// logarithmic, the curve drawn for each speed, a point for each vehicle's
// stop from that speed), and the demand along one stop (the deceleration
// and the adhesion τ an axle demands, against the time of the stop). Made
// from the assessment's stored values, with the separator in force.

#include <QString>

#include <vector>

#include "assessment.h"

class QChart;

namespace welkor {

// A vehicle on the curve chart: its name in the legend and its stops.
struct ChartedAssessment {
    QString name;
    std::vector<AssessedStop> stops;
};

// The curve of each speed and each vehicle's stops as points (a stop whose
// λ is not above 1 % lies off the chart's axes and is left out).
QChart* makeLambdaCurveChart(const std::vector<ChartedAssessment>& vehicles, LambdaCurve curve,
                             const std::vector<int>& speedsKmh, char decimalSeparator);

// The deceleration at every step and τ at every step with braking force.
QChart* makeDemandChart(const std::vector<DemandSample>& samples, int speedKmh,
                        char decimalSeparator);

}  // namespace welkor
