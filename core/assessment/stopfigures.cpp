#include "stopfigures.h"

#include <limits>
#include <utility>

namespace welkor {

namespace {

constexpr Extended kHundred = 100;
constexpr Extended kTwo = 2;
constexpr Extended kKjPerMj = 1000;
// The brake counts as fully applied from 95 % of the pressure limit on; the
// pressure is compared times 100 with the limit times 95, both exact in
// extended, so that no rounding of 0,95 moves the step.
constexpr Extended kAppliedPercent = 95;

// The step's figures are formed from finite stored singles and divisors
// checked as they were formed, so nothing in them can fault: plain
// arithmetic, in the order the definitions are written.

// Braking force of one axle: F × μ × blocks per axle, 0 when F ≤ 0.
inline Extended axleBrakingKn(const ModelState& after, float blocksPerAxle) {
    return after.blockForceKn > 0
               ? static_cast<Extended>(after.blockForceKn) * after.friction * blocksPerAxle
               : 0;
}

inline Extended decelerationMs2(const ModelState& before, const ModelState& after) {
    return (static_cast<Extended>(before.speedMs) - after.speedMs) / before.timeStepS;
}

// τ before its division by the axle's weight: B − m_rot × a.
inline Extended tauDividend(Extended brakingKn, Extended deceleration, Extended rotatingMassT) {
    return brakingKn - rotatingMassT * deceleration;
}

}  // namespace

AxleQuantities readAxleQuantities(const SheetNumbers& sheet, const FixedQuantities& fixed) {
    using A = CheckedArithmetic;
    AxleQuantities q;
    q.axles = fixed.axles;
    q.blocksPerAxle = fixed.blocksPerAxle;
    q.pressureLimitBar = fixed.pressureLimitBar;
    const Extended massT = sheet.number(SheetField::Mass);
    const Extended ownMassT = sheet.number(SheetField::OwnMass);
    const Extended rotatingPercent = sheet.number(SheetField::RotatingMass);
    q.axleMassT = A::div(massT, q.axles);
    q.rotatingMassT =
        A::div(A::mul(A::div(A::sub(rotatingPercent, kHundred), kHundred), ownMassT), q.axles);
    // τ divides by the weight an axle puts on the rail.
    if (A::mul(q.axleMassT, kAdhesionGravity) == 0) {
        throw FloatError(FloatFault::DivisionByZero);
    }
    return q;
}

StopFiguresWatcher::StopFiguresWatcher(const AxleQuantities& axle)
    : blocksPerAxle_(axle.blocksPerAxle),
      axles_(axle.axles),
      rotatingMassT_(axle.rotatingMassT),
      tauDivisor_(axle.axleMassT * kAdhesionGravity),
      wheelDivisor_(kTwo * axle.axles),
      appliedBar_(static_cast<Extended>(axle.pressureLimitBar) * kAppliedPercent) {
    // Any step's dividend passes these.
    constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();
    tau_.dividend = tauDivisor_ > 0 ? -kInfinity : kInfinity;
    power_.dividend = wheelDivisor_ > 0 ? -kInfinity : kInfinity;
}

template <bool TauUp, bool PowerUp>
void StopFiguresWatcher::sumUp() {
    // The sums and peaks as locals, so that the loop keeps them in
    // registers; each step is the definitions' arithmetic, in their order.
    Extended energyKj = energyKj_;
    Peak tau = tau_, power = power_;
    long long step = step_;
    for (std::size_t i = 0; i < pendingSteps_; ++i) {
        const StepSingles& s = pending_[i];
        ++step;
        const Extended blockForceKn = s.blockForceKn;
        if (!(blockForceKn > 0)) {
            continue;
        }
        const Extended brakingKn = blockForceKn * s.friction * blocksPerAxle_;
        const Extended vehicleKn = brakingKn * axles_;
        energyKj += vehicleKn * (static_cast<Extended>(s.distanceAfterM) - s.distanceBeforeM);
        // τ and the power before their divisions.
        const Extended decelerationMs2 =
            (static_cast<Extended>(s.speedBeforeMs) - s.speedAfterMs) / s.timeStepS;
        const Extended tauKn = tauDividend(brakingKn, decelerationMs2, rotatingMassT_);
        const Extended powerKw = vehicleKn * s.speedBeforeMs;
        if (TauUp ? tauKn > tau.dividend : tauKn < tau.dividend) {
            tau = {tauKn, s.speedBeforeMs, step};
        }
        if (PowerUp ? powerKw > power.dividend : powerKw < power.dividend) {
            power = {powerKw, s.speedBeforeMs, step};
        }
    }
    pendingSteps_ = 0;
    energyKj_ = energyKj;
    tau_ = tau;
    power_ = power;
    step_ = step;
}

void StopFiguresWatcher::sumUpPending() {
    // Made once for each sign of the two divisors, which the steps never
    // change: a negative axle mass or axle count has its largest figure at
    // the smallest dividend.
    const bool tauUp = tauDivisor_ > 0, powerUp = wheelDivisor_ > 0;
    if (tauUp) {
        powerUp ? sumUp<true, true>() : sumUp<true, false>();
    } else {
        powerUp ? sumUp<false, true>() : sumUp<false, false>();
    }
}

void StopFiguresWatcher::noteApplied(const ModelState& before, const ModelState& after) {
    if (!(static_cast<Extended>(after.cylinderBar) * kHundred >= appliedBar_)) {
        return;
    }
    appliedSeen_ = true;
    // The step's own number: those summed up and those waiting, and this.
    const long long step = step_ + static_cast<long long>(pendingSteps_) + 1;
    if (after.blockForceKn > 0) {
        const Extended tauKn = tauDividend(axleBrakingKn(after, blocksPerAxle_),
                                           decelerationMs2(before, after), rotatingMassT_);
        tauApplied_ = TauPeak{tauKn / tauDivisor_, before.speedMs, step};
    }
}

StopFigures StopFiguresWatcher::figures() {
    sumUpPending();
    StopFigures figures;
    // A step with braking force sets both peaks.
    if (tau_.step != 0) {
        figures.tauMax = TauPeak{tau_.dividend / tauDivisor_, tau_.speedMs, tau_.step};
        figures.peakPower = PowerPeak{power_.dividend / wheelDivisor_, power_.speedMs, power_.step};
    }
    figures.tauApplied = tauApplied_;
    figures.energyPerWheelMj = energyKj_ / wheelDivisor_ / kKjPerMj;
    return figures;
}

DemandSampler::DemandSampler(const AxleQuantities& axle,
                             std::function<void(const DemandSample&)> take)
    : axle_(axle), tauDivisor_(axle.axleMassT * kAdhesionGravity), take_(std::move(take)) {}

void DemandSampler::stepTaken(const ModelState& before, const ModelState& after) {
    DemandSample sample;
    sample.step = ++step_;
    sample.timeS = after.timeS;
    sample.speedMs = before.speedMs;
    sample.decelerationMs2 = decelerationMs2(before, after);
    if (after.blockForceKn > 0) {
        sample.tau = tauDividend(axleBrakingKn(after, axle_.blocksPerAxle), sample.decelerationMs2,
                                 axle_.rotatingMassT) /
                     tauDivisor_;
    }
    take_(sample);
}

}  // namespace welkor
