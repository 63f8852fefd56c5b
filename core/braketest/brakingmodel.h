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

#include <cstdint>
#include <memory>
#include <optional>

#include "extended.h"
#include "result.h"
#include "sheetnumbers.h"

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

// What the model reads of the sheet once per run.
struct FixedQuantities {
    float cylinderAreaDm2 = 0.0f;  // 0 when the diameter is not in the table
    float pressureLimitBar = 0.0f;
    float effectiveMassT = 0.0f;  // vehicle mass plus the rotating-mass allowance
    float axles = 0.0f;           // a number: a fractional entry is used as it is
    float blocksPerAxle = 1.0f;
};

// What every step reads of the sheet. The sheet cannot change during a run,
// so the step reads it at the first step of a run and keeps it.
struct StepInputs {
    Extended cylinders = 0;
    Extended springKn = 0;
    Extended riggingRatio = 0;
    Extended efficiency = 0;
    Extended adjusterKn = 0;
    bool rMode = false;
    // BlockMaterial; an index beyond the list keeps the friction as it was.
    int materialIndex = 0;
    int bearingIndex = 0;
    // A gradient the vehicle stands on, per mille, positive uphill, with
    // the vehicle mass it acts on ("Masa", t). The brake test runs on the
    // level: 0, and the step is then the brake test's.
    Extended gradientPerMille = 0;
    Extended vehicleMassT = 0;
    // A factor on the friction coefficient of the block material, for a
    // block whose friction scatters around the formula's; the brake test's
    // is 1. The product is stored, as the coefficient is.
    Extended frictionFactor = 1;
    // The constants of a law beyond the two P10 formulas; null for those.
    std::shared_ptr<const FrictionLaw> law;
    // Position G: the cylinder fills at P's rate up to kGStageBar, then at
    // this rate, which brings it to its limit in the filling time; the step
    // that would pass the limit lands on it.
    bool gPosition = false;
    Extended gSlowRateBarPerS = 0;
};

// The quick first stage of filling in G, bar.
inline constexpr Extended kGStageBar = 0.6L;

// The most a block's friction coefficient can be. On a wheel tread cast
// iron blocks give 0,1 to 0,45, composite and sintered ones 0,2 to 0,5; a
// μ of 1 would take a friction force as large as the force that presses the
// block, which no block material reaches. A law that gives more (a table in
// per cent, a mistyped constant or coefficient) describes no block, and a
// stop under it would brake harder than any wheel can.
inline constexpr float kMostBlockFriction = 1.0f;

// A law that gave a friction coefficient of 0 or below, above
// kMostBlockFriction, or not a finite one, at a step where the blocks press:
// the run ends there.
class FrictionLawError : public WelkorError {
  public:
    FrictionLawError(int materialIndex, float speedMs, float forceKn, float friction);
};

// μ of the block material at a speed (m/s), a force on one block (kN) and
// a time since the stop start (s), as a step computes it (before any factor
// of the conditions): for the curve of a law. Throws a floating-point error
// where the law's arithmetic faults.
Extended blockFriction(int materialIndex, const FrictionLaw& law, Extended speedMs,
                       Extended forceKn, Extended timeS);

// The cylinder area, pressure limit, effective mass, axles and blocks per
// axle, read in that order. Throws the conversion error of the first field
// that does not convert, or the floating-point error of a value beyond the
// single range. `failedField`, if given, names the field of the error (or is
// empty when there is none).
FixedQuantities readFixedQuantities(const SheetNumbers& sheet,
                                    std::optional<SheetField>* failedField = nullptr);
// Cylinders, spring, rigging ratio, efficiency, slack adjuster (in that
// order), the R mode, both lists, the law and the position; or the
// conversion error of the first of those fields that does not convert (or
// of the law's texts, or the G filling time), which the first step raises.
Result<StepInputs> readStepInputs(const SheetNumbers& sheet,
                                  std::optional<SheetField>* failedField = nullptr);

// Braking intensity in percent: the total block force of the state over the
// vehicle's weight (`massT`, the vehicle mass "Masa", not the effective
// mass). Not stored. Throws a floating-point error for a zero mass.
Extended brakingIntensity(const ModelState& state, const FixedQuantities& fixed, Extended massT);

// What a stop takes over from the stop before: the block force and the
// friction coefficient, until its first step computes them anew. A run
// starts with those of the model's set-up.
struct Carry {
    float blockForceKn = ModelState{}.blockForceKn;
    float friction = ModelState{}.friction;
};

// A stop whose state came back to a state it had: a step is a function of
// the stored state, so the stop goes round for ever and never ends
// (negative masses or axle counts, a friction coefficient turned negative by
// an excessive block force).
class StopDoesNotEndError : public WelkorError {
  public:
    StopDoesNotEndError();
};

// Sees every step of a stop: the stored state before it and after it.
class StepWatcher {
  public:
    virtual ~StepWatcher() = default;
    virtual void stepTaken(const ModelState& before, const ModelState& after) = 0;
};

// One stop of one vehicle.
class BrakingModel {
  public:
    BrakingModel(const FixedQuantities& fixed, const Result<StepInputs>& inputs);

    // Distance and time 0, pipe 5 bar, cylinder 0, then the start speed (m/s);
    // block force and friction as carried over.
    void startStop(float startSpeedMs, Carry carry = {});
    // The stop goes on while the speed is above 0.
    bool stopRunning() const { return state_.speedMs > 0; }
    // Advances the stop until it has taken `stepNumber` steps or has ended,
    // whichever comes first. Throws the step inputs' conversion error at the
    // stop's first step, a floating-point error at the step that faults (the
    // state is then the one before that step), or StopDoesNotEndError at the
    // step whose state repeats one the stop had. A watcher, if given, sees
    // each step taken.
    void stepUntil(long long stepNumber, StepWatcher* watcher = nullptr);
    // One step, as stepUntil(stepsInStop() + 1).
    void step() { stepUntil(steps_ + 1); }

    const ModelState& state() const { return state_; }
    const FixedQuantities& fixed() const { return fixed_; }
    long long stepsInStop() const { return steps_; }
    Carry carry() const { return {state_.blockForceKn, state_.friction}; }

    // Watches a stop for a state it had before. Only the states after steps
    // that did not lower the speed are looked at: a stop that goes round
    // must have such a step in its round, and a stop whose speed falls at
    // every step ends.
    class RepeatGuard {
      public:
        // True when `state` equals a state it was shown before, bit for bit
        // (Brent's cycle finding: a saved state, moved on at powers of two).
        bool repeats(const ModelState& state);

      private:
        ModelState saved_{};
        bool hasSaved_ = false;
        std::uint64_t power_ = 1;
        std::uint64_t count_ = 0;
    };

  private:
    FixedQuantities fixed_;
    Result<StepInputs> inputs_;
    ModelState state_;
    long long steps_ = 0;
    RepeatGuard guard_;
};

// The elapsed time of a stop one step after `timeS`. Every stop's time runs
// through the same sequence from 0, whatever else the stop does.
float timeAfterStep(float timeS);

}  // namespace welkor
