/*
 * Converts a vehicle sheet into the yardstick's fixed numbers once, then runs one stop as a flat
 * loop of time steps. yardstickVehicle accepts only the default material, bearing and R mode.
 * yardstickStop takes its result and a start speed and steps until the speed is 0 or below,
 * returning distance, time and step count. Between stores the arithmetic runs in Extended, and
 * each state quantity is rounded to float when stored.
 */
#include "yardstick.h"

#include <stdexcept>

#include "cylindertable.h"
#include "numberreader.h"
#include "units.h"

namespace welkor::bench {

namespace {

// The constants in the formats the model gives them: a double literal enters
// as its double value, an L literal as extended, an f literal as single.
constexpr float kTimeStepS = 0.00327f;
constexpr Extended kPipeStartBar = 5.0f;
// Kept as a double, so the test against the float pipe pressure compares in double.
constexpr double kPipeVentingFloorBar = 0.01;
constexpr Extended kFillDelayS = 0.5f;
constexpr Extended kFillTargetFactor = 2.53;
constexpr Extended kFillRateBarPerS = 1.2;
constexpr Extended kAdjusterShare = 0.5f;

constexpr Extended kHundred = 100.0f;
constexpr Extended kBgSpeed = 0.64, kBgSpeedDen = 3.8, kBgScale = 0.52, kBgForce = 0.083,
                   kBgForceBase = 13.08, kBgForceDen = 0.285, kBgForceDenBase = 12.94;
constexpr Extended kBgSpeedDenBase = 112.0f;
constexpr Extended kRollingBearings = 6;  // k = 3 * 0 + 6
constexpr Extended kPerMille = 0.001L;
constexpr Extended kAxleResistance = 0.15, kSquareResistance = 0.028, kLinearResistance = 0.0015;
constexpr Extended kTenthKmh = 0.1L;

}  // namespace

YardstickVehicle yardstickVehicle(const VehicleSheet& sheet, char decimalSeparator) {
    // Any other block material, plain bearings or R mode on is refused with std::invalid_argument
    // before anything is read.
    if (sheet.materialIndex() != 0 || sheet.bearingIndex() != 0 || sheet.rMode()) {
        throw std::invalid_argument("the yardstick knows P10 Bg, rolling bearings, R off only");
    }
    const auto read = [&](SheetField field) {
        return readNumber(sheet.text(field), decimalSeparator);
    };
    YardstickVehicle v;
    v.cylinderAreaDm2 = CylinderArea(sheet.text(SheetField::Diameter));
    v.pressureLimitBar = static_cast<float>(read(SheetField::Pressure));
    const Extended massT = read(SheetField::Mass);
    const Extended ownMassT = read(SheetField::OwnMass);
    const Extended rotatingPercent = read(SheetField::RotatingMass);
    // The rotating share adds to the mass, e.g. mass 40 t, own mass 20 t and 110 % give (110 −
    // 100) × 20 × 0.01 + 40 = 42 t.
    v.effectiveMassT = static_cast<float>((rotatingPercent - kHundred) * ownMassT * 0.01L + massT);
    v.axles = static_cast<float>(read(SheetField::Axles));
    v.blocksPerAxle = static_cast<float>(read(SheetField::BlocksPerAxle));
    // These stay Extended and unrounded, as the model reads them each step.
    v.cylinders = read(SheetField::Cylinders);
    v.springKn = read(SheetField::Spring);
    v.riggingRatio = read(SheetField::RiggingRatio);
    v.efficiency = read(SheetField::Efficiency);
    v.adjusterKn = read(SheetField::Adjuster);
    return v;
}

YardstickStop yardstickStop(const YardstickVehicle& q, float startSpeedMs) {
    const Extended dt = kTimeStepS;
    const Extended areaDm2 = q.cylinderAreaDm2;
    const Extended massT = q.effectiveMassT;
    const Extended axles = q.axles;
    const Extended blocks = q.blocksPerAxle;

    float pipeBar = 5.0f;
    float cylinderBar = 0;
    float speedMs = startSpeedMs;
    float distanceM = 0;
    float timeS = 0;
    long long steps = 0;
    while (speedMs > 0) {
        const Extended v = speedMs;
        const Extended t = timeS;
        distanceM = static_cast<float>(v * dt + distanceM);
        // Each step multiplies the pipe by (1 − dt), e.g. 5 bar to about 4.98365 bar, until it
        // first reaches 0.01 bar or less; from then on it stays put.
        if (pipeBar > kPipeVentingFloorBar) {
            pipeBar = static_cast<float>((1.0L - dt) * pipeBar);
        }
        // With dt 0.00327 s, the time passes 0.5 s only after about 153 steps, so the cylinder
        // stays empty until then.
        const Extended delayOver = t > kFillDelayS ? 1 : 0;
        const Extended target = (kPipeStartBar - pipeBar) * kFillTargetFactor * delayOver;
        // Adds 0.003924 bar a step while below the target and the limit, so the last step may pass
        // the limit by up to that much.
        if (target > cylinderBar && cylinderBar < q.pressureLimitBar) {
            cylinderBar = static_cast<float>(dt * kFillRateBarPerS + cylinderBar);
        }

        const float blockForceKn = static_cast<float>(
            q.efficiency * (q.riggingRatio * ((cylinderBar * areaDm2 - q.springKn) * q.cylinders)) /
                blocks / axles -
            q.adjusterKn * kAdjusterShare);
        const Extended force = blockForceKn;

        const Extended speedTerm =
            (kBgSpeed * v * kMsToKmh + kHundred) / (kBgSpeedDen * v * kMsToKmh + kBgSpeedDenBase);
        const Extended forceTerm =
            (kBgForceBase - kBgForce * force) / (kBgForceDen * force + kBgForceDenBase);
        const float friction = static_cast<float>(speedTerm * kBgScale * forceTerm);

        // Friction is computed every step, but it brakes only when the block force is positive.
        if (blockForceKn > 0) {
            speedMs = static_cast<float>(speedMs - force * blocks * axles * dt / massT * friction);
        }

        const Extended v2 = speedMs;
        // Running resistance with k fixed at 6 for rolling bearings; it acts even while the blocks
        // do not press.
        const Extended resistanceKn =
            kRollingBearings * massT * kPerMille + kAxleResistance * axles +
            kSquareResistance * v2 * kMsToKmh * kTenthKmh * v2 * kMsToKmh * kTenthKmh +
            kLinearResistance * massT * kPerMille * v2 * kMsToKmh * kTenthKmh;
        speedMs = static_cast<float>(v2 - resistanceKn / massT * dt);

        timeS = static_cast<float>(t + dt);
        ++steps;
    }
    return {distanceM, timeS, steps};
}

}  // namespace welkor::bench
