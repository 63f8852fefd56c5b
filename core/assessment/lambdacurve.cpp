#include "lambdacurve.h"

#include <cstring>
#include <string>

#include "numberformat.h"
#include "units.h"

namespace welkor {

namespace {

using A = CheckedArithmetic;

// Braked weight percentage against stopping distance, λ = C / s - D:
// single vehicle from EN 16834 (braked weight percentage of a single
// vehicle from its stopping distance), train from UIC 544-1 (brake
// performance of trains). The constants are the published decimal figures,
// each held as the extended value nearest to it (C is whole, hence exact).
const std::array<LambdaCurveRow, 4> kRows = {{
    {100, 52840, 10, 61300, 8.9L},
    {120, 83634, 19, 91633, 11.6L},
    {140, 119179, 19, 130995, 11.6L},
    {160, 161280, 19, 176714, 11.6L},
}};

const std::array<LambdaCurveInfo, 2> kCurves = {{
    {LambdaCurve::SingleVehicle, "single", "Pojedynczy pojazd (EN 16834)"},
    {LambdaCurve::Train, "train", "Pociąg (UIC 544-1)"},
}};

}  // namespace

const std::array<LambdaCurveRow, 4>& lambdaCurveRows() {
    return kRows;
}

const LambdaCurveRow* lambdaCurveRow(int speedKmh) {
    for (const LambdaCurveRow& row : kRows) {
        if (row.speedKmh == speedKmh) {
            return &row;
        }
    }
    return nullptr;
}

const std::array<LambdaCurveInfo, 2>& lambdaCurves() {
    return kCurves;
}

const LambdaCurveInfo& lambdaCurveInfo(LambdaCurve curve) {
    return kCurves[curve == LambdaCurve::SingleVehicle ? 0 : 1];
}

std::optional<LambdaCurve> findLambdaCurve(const char* key) {
    for (const LambdaCurveInfo& info : kCurves) {
        if (std::strcmp(info.key, key) == 0) {
            return info.curve;
        }
    }
    return std::nullopt;
}

Extended lambdaPercent(const LambdaCurveRow& row, LambdaCurve curve, float distanceM) {
    const bool single = curve == LambdaCurve::SingleVehicle;
    const Extended c = single ? row.singleC : row.trainC;
    const Extended d = single ? row.singleD : row.trainD;
    return A::sub(A::div(c, distanceM), d);
}

std::optional<int> curveSpeedShownBy(float startSpeedMs) {
    // The start speed as the log writes it (5 digits, 2 decimals), so that
    // a stop counts exactly when its line shows a curve speed.
    const std::string shown = formatFixed(kmhOf(startSpeedMs), 5, 2, '.');
    for (const LambdaCurveRow& row : kRows) {
        if (shown == std::to_string(row.speedKmh) + ".00") {
            return row.speedKmh;
        }
    }
    return std::nullopt;
}

std::optional<Extended> lambdaOfStop(float startSpeedMs, float distanceM, LambdaCurve curve) {
    const std::optional<int> speed = curveSpeedShownBy(startSpeedMs);
    if (!speed) {
        return std::nullopt;
    }
    return lambdaPercent(*lambdaCurveRow(*speed), curve, distanceM);
}

}  // namespace welkor
