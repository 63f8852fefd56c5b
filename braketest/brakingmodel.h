#pragma once
// Braking dynamics of one emergency stop, advanced with a fixed time step of
// 0.00327 s: the brake pipe vents, the brake cylinder fills after a 0.5 s
// delay towards its pressure limit, the block force follows through the
// rigging, an empirical friction coefficient of the block material turns it
// into a braking force, and the speed falls under that force and the running
// resistance.
//
// Units: pressure bar, area dm^2 (1 bar on 1 dm^2 is 1 kN), force kN, mass t
// (kN / t = m/s^2), speed m/s (km/h where a formula says V), distance m,
// time s. Every operation is done in extended precision; the state is stored
// in single precision, rounded at every store.

#include <optional>

#include "extended.h"
#include "sheet.h"

namespace welkor {

// State of a simulated stop.
struct ModelState {
    float timeStepS = 0.00327f;
    float pipeBar = 5.0f;  // brake pipe pressure
    float cylinderBar = 0.0f;
    float speedMs = 0.0f;
    float distanceM = 0.0f;
    float timeS = 0.0f;         // since the stop start
    float blockForceKn = 0.0f;  // per block
    float friction = 1.0f;
};

// Read once per brake test run.
struct FixedQuantities {
    float cylinderAreaDm2 = 0.0f;  // 0 when the diameter is not in the table
    float pressureLimitBar = 0.0f;
    float effectiveMassT = 0.0f;  // vehicle mass plus the rotating-mass allowance
    float axles = 0.0f;           // a number: a fractional entry is used as it is
    float blocksPerAxle = 1.0f;
};

// Sheet values the step needs. The sheet cannot change while a run holds the
// UI thread, so they are read once, at the first step of a run; a text that
// does not convert fails there, as it would in every step.
struct StepInputs {
    Extended cylinders = 0;
    Extended springKn = 0;
    Extended riggingRatio = 0;
    Extended efficiency = 0;
    Extended adjusterKn = 0;
    bool rMode = false;
    int materialIndex = 0;
    int bearingIndex = 0;
};

// A stop whose speed stopped falling: outside the range the model is valid
// for (negative masses or axle counts, a friction coefficient turned negative
// by an excessive block force), where it would otherwise never end.
class StopDoesNotEndError : public WelkorError {
  public:
    StopDoesNotEndError();
};

class BrakingModel {
  public:
    // Initial values of every quantity; reads nothing, cannot fail.
    void setUp();
    // Cylinder area, pressure limit, effective mass, axles and blocks per
    // axle, parsed in that order. Throws the conversion error of the first
    // field that does not convert, or a floating-point error.
    void readFixedQuantities(const VehicleSheet& sheet, char decimalSeparator);
    // Distance and time 0, pipe 5 bar, cylinder 0, then the start speed (m/s).
    // The block force and the friction coefficient stay as the stop before
    // left them until the first step.
    void startStop(float startSpeedMs);
    // For a model that ran a stop on its own: when the stop took no step,
    // takes the block force and the friction coefficient from `before`, the
    // model as the stop before left it, which is what a model that had run
    // both stops would hold.
    void carryOverFrom(const BrakingModel& before);
    // The stop goes on while the speed is above 0.
    bool stopRunning() const { return state_.speedMs > 0; }
    // Advances one time step. Throws a conversion error (first step of a run
    // only), a floating-point error at the operation that faults, or
    // StopDoesNotEndError when the step did not lower the speed.
    void step(const VehicleSheet& sheet, char decimalSeparator);
    // Advances the stop until it has taken `stepNumber` steps or has ended,
    // whichever comes first: the steps, figures and errors of that many
    // calls of step(), without a call per step.
    void stepUntil(const VehicleSheet& sheet, char decimalSeparator, long long stepNumber);
    // The elapsed time of a stop one step after `timeS`. Every stop's time
    // runs through the same sequence from 0, whatever else the stop does.
    float timeAfterStep(float timeS) const;
    // Braking intensity in percent: total block force over the vehicle's
    // weight (mass from "Masa", parsed anew). Not stored.
    Extended brakingIntensity(const VehicleSheet& sheet, char decimalSeparator) const;

    const ModelState& state() const { return state_; }
    const FixedQuantities& fixed() const { return fixed_; }
    long long stepsInStop() const { return stepsInStop_; }

  private:
    // The steps of stepUntil() that can be taken without the checks: up to
    // the given step number, the end of the stop, or the step before one
    // that faults or does not lower the speed.
    void plainStepsUntil(long long stepNumber);

    ModelState state_;
    FixedQuantities fixed_;
    std::optional<StepInputs> inputs_;
    long long stepsInStop_ = 0;
};

}  // namespace welkor
