#include "brakingmodel.h"

#include <cmath>

#include "cylindertable.h"
#include "numberreader.h"
#include "units.h"

namespace welkor {

namespace {

// Constants in the formats the formulas use them in: a double constant
// enters the arithmetic with its double value, an extended one with its
// extended value.
constexpr Extended kPipeStartBar = 5.0f;
constexpr double kPipeVentingFloorBar = 0.01;
constexpr Extended kRModeSpeedKmh = 50.0f;
constexpr Extended kHalf = 0.5f;  // fill delay (s), half limit, bleed rate, adjuster share
constexpr Extended kFillTargetFactor = 2.53;  // double
constexpr Extended kFillRateBarPerS = 1.2;    // double
constexpr double kRModeFloorBar = 2.1;
constexpr Extended kHundred = 100.0f;
constexpr Extended kPercent = 0.01L;  // extended
// Friction of "P10 Bg" (doubles, and 112 single).
constexpr Extended kBgSpeed = 0.64, kBgSpeedDen = 3.8, kBgScale = 0.52, kBgForce = 0.083,
                   kBgForceBase = 13.08, kBgForceDen = 0.285, kBgForceDenBase = 12.94;
constexpr Extended kBgSpeedDenBase = 112.0f;
// Friction of "P10 Bgu" (18, 3, 4.5 single; the rest doubles).
constexpr Extended kBguSpeedDen = 18.0f, kBguTime = 3.0f, kBguTimeDen = 4.5f;
constexpr Extended kBguScale = 0.52, kBguForce = 0.013, kBguForceBase = 11.33, kBguForceDen = 0.28,
                   kBguTimeBase = 24.288, kBguTimeDenBase = 18.4;
// Running resistance.
constexpr Extended kPerMille = 0.001L;  // extended
constexpr Extended kAxleResistance = 0.15, kSquareResistance = 0.028, kLinearResistance = 0.0015;
constexpr Extended kTenthKmh = 0.1L;  // extended: speed in units of 10 km/h
constexpr Extended kGravity = 9.81;   // the double 9.81 as extended

template <class A>
float advanceTime(float timeS, float timeStepS) {
    return A::store(A::add(timeS, timeStepS));
}

// Inlined into both callers, the single step and the plain loop of
// stepUntil, so that the loop runs without a call per step.
template <class A>
[[gnu::always_inline]] inline ModelState advance(const ModelState& before, const FixedQuantities& q,
                                                 const StepInputs& in) {
    ModelState s = before;
    const Extended v = before.speedMs;  // speed at the start of the step
    const Extended t = before.timeS;    // time at the start of the step
    const Extended dt = before.timeStepS;

    // 1. The distance advances with the speed at the start of the step.
    s.distanceM = A::store(A::add(A::mul(v, dt), s.distanceM));

    // 2. The brake pipe vents until it first reaches 0.01 bar or less.
    if (s.pipeBar > kPipeVentingFloorBar) {
        s.pipeBar = A::store(A::mul(A::sub(1.0L, dt), s.pipeBar));
    }

    // 3. Cylinder filling, 1.2 bar/s after the 0.5 s delay, towards a target
    // that follows the pipe's fall and up to the pressure limit. In R mode at
    // 50 km/h or less it fills only below half the limit.
    const Extended kmh = A::mul(v, kMsToKmh);
    if (kmh > kRModeSpeedKmh || A::mul(q.pressureLimitBar, kHalf) > s.cylinderBar || !in.rMode) {
        const Extended delayOver = t > kHalf ? 1 : 0;
        const Extended target =
            A::mul(A::mul(A::sub(kPipeStartBar, s.pipeBar), kFillTargetFactor), delayOver);
        if (target > s.cylinderBar && s.cylinderBar < q.pressureLimitBar) {
            s.cylinderBar = A::store(A::add(A::mul(dt, kFillRateBarPerS), s.cylinderBar));
        }
    }

    // 4. R mode below 50 km/h bleeds a cylinder above 2.1 bar at 0.5 bar/s.
    if (kmh < kRModeSpeedKmh && s.cylinderBar > kRModeFloorBar && in.rMode) {
        s.cylinderBar = A::store(A::sub(s.cylinderBar, A::mul(dt, kHalf)));
    }

    // 5. Force on one block: the net piston force through the rigging,
    // shared among the blocks, less half the slack adjuster force. The
    // efficiency scales the rigging term only.
    {
        Extended f = A::mul(s.cylinderBar, q.cylinderAreaDm2);
        f = A::sub(f, in.springKn);
        f = A::mul(f, in.cylinders);
        f = A::mul(in.riggingRatio, f);
        f = A::mul(in.efficiency, f);
        f = A::div(f, q.blocksPerAxle);
        f = A::div(f, q.axles);
        s.blockForceKn = A::store(A::sub(f, A::mul(in.adjusterKn, kHalf)));
    }
    const Extended force = s.blockForceKn;

    // 6. Friction coefficient of the block material, from the speed and time
    // at the start of the step and this step's block force.
    if (in.materialIndex == 0) {
        const Extended speedTerm =
            A::div(A::add(A::mul(A::mul(kBgSpeed, v), kMsToKmh), kHundred),
                   A::add(A::mul(A::mul(kBgSpeedDen, v), kMsToKmh), kBgSpeedDenBase));
        const Extended scaled = A::mul(speedTerm, kBgScale);
        const Extended forceTerm = A::div(A::sub(kBgForceBase, A::mul(kBgForce, force)),
                                          A::add(A::mul(kBgForceDen, force), kBgForceDenBase));
        s.friction = A::store(A::mul(scaled, forceTerm));
    } else if (in.materialIndex == 1) {
        const Extended speedTerm = A::div(A::add(A::mul(kMsToKmh, v), kHundred),
                                          A::add(A::mul(kBguSpeedDen, v), kHundred));
        Extended mu = A::mul(speedTerm, kBguScale);
        mu = A::mul(mu, A::div(A::sub(kBguForceBase, A::mul(kBguForce, force)),
                               A::add(A::mul(kBguForceDen, force), kBguForceBase)));
        mu = A::mul(mu, A::div(A::add(A::mul(kBguTime, t), kBguTimeBase),
                               A::add(A::mul(kBguTimeDen, t), kBguTimeDenBase)));
        s.friction = A::store(mu);
    }

    // 7. Braking force of all blocks, when the blocks press at all.
    if (s.blockForceKn > 0) {
        Extended dv = A::mul(A::mul(A::mul(force, q.blocksPerAxle), q.axles), dt);
        dv = A::mul(A::div(dv, q.effectiveMassT), s.friction);
        s.speedMs = A::store(A::sub(s.speedMs, dv));
    }

    // 8. Running resistance in kN: k m/1000 + 0.15 n + 0.028 (V/10)^2
    // + 0.0015 (m/1000)(V/10), with k 6 for roller and 9 for plain bearings.
    {
        const Extended m = q.effectiveMassT;
        const Extended v2 = s.speedMs;
        const Extended k = 3 * in.bearingIndex + 6;
        Extended w = A::add(A::mul(A::mul(k, m), kPerMille), A::mul(kAxleResistance, q.axles));
        Extended square = A::mul(A::mul(kSquareResistance, v2), kMsToKmh);
        square = A::mul(A::mul(square, kTenthKmh), v2);
        square = A::mul(A::mul(square, kMsToKmh), kTenthKmh);
        w = A::add(w, square);
        Extended linear = A::mul(A::mul(kLinearResistance, m), kPerMille);
        linear = A::mul(A::mul(A::mul(linear, v2), kMsToKmh), kTenthKmh);
        w = A::add(w, linear);
        s.speedMs = A::store(A::sub(v2, A::mul(A::div(w, m), dt)));
    }

    // 9. Time.
    s.timeS = advanceTime<A>(s.timeS, s.timeStepS);
    return s;
}

bool allFinite(const ModelState& s) {
    return std::isfinite(s.pipeBar) && std::isfinite(s.cylinderBar) && std::isfinite(s.speedMs) &&
           std::isfinite(s.distanceM) && std::isfinite(s.timeS) && std::isfinite(s.blockForceKn) &&
           std::isfinite(s.friction);
}

}  // namespace

StopDoesNotEndError::StopDoesNotEndError()
    : WelkorError(
          "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, ilość osi i "
          "klocków oraz siłę nacisku klocka") {}

void BrakingModel::setUp() {
    state_ = ModelState{};
    fixed_ = FixedQuantities{};
    inputs_.reset();
    stepsInStop_ = 0;
}

void BrakingModel::readFixedQuantities(const VehicleSheet& sheet, char decimalSeparator) {
    using A = CheckedArithmetic;
    const auto read = [&](SheetField field) {
        return readNumber(sheet.text(field), decimalSeparator);
    };
    fixed_.cylinderAreaDm2 = CylinderArea(sheet.text(SheetField::Diameter));
    fixed_.pressureLimitBar = A::store(read(SheetField::Pressure));
    const Extended massT = read(SheetField::Mass);
    const Extended ownMassT = read(SheetField::OwnMass);
    const Extended rotatingPercent = read(SheetField::RotatingMass);
    // The rotating masses count as a share of the tare on top of the mass.
    fixed_.effectiveMassT = A::store(
        A::add(A::mul(A::mul(A::sub(rotatingPercent, kHundred), ownMassT), kPercent), massT));
    fixed_.axles = A::store(read(SheetField::Axles));
    fixed_.blocksPerAxle = A::store(read(SheetField::BlocksPerAxle));
}

void BrakingModel::startStop(float startSpeedMs) {
    state_.distanceM = 0;
    state_.timeS = 0;
    state_.pipeBar = kPipeStartBar;
    state_.cylinderBar = 0;
    state_.speedMs = startSpeedMs;
    stepsInStop_ = 0;
}

void BrakingModel::carryOverFrom(const BrakingModel& before) {
    if (stepsInStop_ == 0) {
        state_.blockForceKn = before.state_.blockForceKn;
        state_.friction = before.state_.friction;
    }
}

void BrakingModel::step(const VehicleSheet& sheet, char decimalSeparator) {
    if (!inputs_) {
        const auto read = [&](SheetField field) {
            return readNumber(sheet.text(field), decimalSeparator);
        };
        StepInputs in;
        in.cylinders = read(SheetField::Cylinders);
        in.springKn = read(SheetField::Spring);
        in.riggingRatio = read(SheetField::RiggingRatio);
        in.efficiency = read(SheetField::Efficiency);
        in.adjusterKn = read(SheetField::Adjuster);
        in.rMode = sheet.rMode();
        in.materialIndex = sheet.materialIndex();
        in.bearingIndex = sheet.bearingIndex();
        inputs_ = in;
    }
    ModelState next = advance<PlainArithmetic>(state_, fixed_, *inputs_);
    if (!allFinite(next)) {
        // A fault: repeat the step operation by operation to raise the error
        // of the first operation that faults.
        next = advance<CheckedArithmetic>(state_, fixed_, *inputs_);
        throw FloatError(FloatFault::InvalidOperation);
    }
    // With a positive effective mass, non-negative axles and a non-negative
    // friction coefficient every step lowers the stored speed (the running
    // resistance alone takes at least k/1000 * dt off, more than half a unit
    // of the last place below 512 m/s, and the square term above). A step
    // that does not is outside that range and the stop would never end.
    const bool fell = next.speedMs < state_.speedMs;
    state_ = next;
    ++stepsInStop_;
    if (!fell) {
        throw StopDoesNotEndError();
    }
}

void BrakingModel::stepUntil(const VehicleSheet& sheet, char decimalSeparator,
                             long long stepNumber) {
    while (stepsInStop_ < stepNumber && stopRunning()) {
        if (inputs_) {
            plainStepsUntil(stepNumber);
        }
        if (stepsInStop_ < stepNumber && stopRunning()) {
            // The first step of a run, which reads the sheet, or a step that
            // faults or does not lower the speed, which raises its error.
            step(sheet, decimalSeparator);
        }
    }
}

void BrakingModel::plainStepsUntil(long long stepNumber) {
    const FixedQuantities q = fixed_;
    const StepInputs in = *inputs_;
    ModelState s = state_;
    long long steps = stepsInStop_;
    while (steps < stepNumber && s.speedMs > 0) {
        const ModelState next = advance<PlainArithmetic>(s, q, in);
        if (!allFinite(next) || !(next.speedMs < s.speedMs)) {
            break;
        }
        s = next;
        ++steps;
    }
    state_ = s;
    stepsInStop_ = steps;
}

float BrakingModel::timeAfterStep(float timeS) const {
    return advanceTime<CheckedArithmetic>(timeS, state_.timeStepS);
}

Extended BrakingModel::brakingIntensity(const VehicleSheet& sheet, char decimalSeparator) const {
    using A = CheckedArithmetic;
    const Extended massT = readNumber(sheet.text(SheetField::Mass), decimalSeparator);
    const Extended weightKn = A::mul(massT, kGravity);
    const Extended totalForceKn =
        A::mul(A::mul(A::mul(state_.blockForceKn, fixed_.blocksPerAxle), fixed_.axles), kHundred);
    return A::div(totalForceKn, weightKn);
}

}  // namespace welkor
