#pragma once
// The braked weight percentage λ of a vehicle from its stopping distance:
// λ = C / s - D (per cent, s in m), with C and D of the assessment curve at
// the stop's start speed. Two published curves, each for the speeds 100,
// 120, 140 and 160 km/h: one for a single vehicle, one for a train.

#include <array>
#include <optional>

#include "extended.h"

namespace welkor {

enum class LambdaCurve {
    SingleVehicle,  // a single vehicle braked on its own
    Train,          // a train
};

// One speed of the curves.
struct LambdaCurveRow {
    int speedKmh;
    Extended singleC, singleD;  // single vehicle
    Extended trainC, trainD;    // train
};

// The four speeds, ascending.
const std::array<LambdaCurveRow, 4>& lambdaCurveRows();

// The row of a curve speed (km/h), or nullptr for any other speed.
const LambdaCurveRow* lambdaCurveRow(int speedKmh);

// What the edges name a curve by.
struct LambdaCurveInfo {
    LambdaCurve curve;
    const char* key;    // in files and options: "single", "train"
    const char* label;  // Polish, as the window lists it
};
const std::array<LambdaCurveInfo, 2>& lambdaCurves();
const LambdaCurveInfo& lambdaCurveInfo(LambdaCurve curve);
// The curve with this key, or none.
std::optional<LambdaCurve> findLambdaCurve(const char* key);

// λ in per cent of a stop at a curve speed: C / s - D in extended
// precision, s the stored stopping distance in m. Throws the floating-point
// error of a zero distance.
Extended lambdaPercent(const LambdaCurveRow& row, LambdaCurve curve, float distanceM);

// The curve speed a stop's start speed (m/s, stored) shows as in the
// results log (100,00 ... 160,00 km/h), or none: a sweep's stop at 100 km/h
// starts from a sum of 5 km/h steps, not from the single that a stop from
// "100" starts at, and counts as well.
std::optional<int> curveSpeedShownBy(float startSpeedMs);

// λ of any stop: the curve's figure when its start speed shows as a curve
// speed, otherwise none.
std::optional<Extended> lambdaOfStop(float startSpeedMs, float distanceM, LambdaCurve curve);

}  // namespace welkor
