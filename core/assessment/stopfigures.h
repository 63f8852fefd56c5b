#pragma once
// What a stop demands of the wheels and the blocks, step by step, from the
// stored states the model leaves:
//   B   = F × μ × blocks per axle          braking force per axle, kN (0 when F ≤ 0)
//   a   = (v before − v after) ÷ Δt        the step's deceleration, m/s²
//   τ   = (B − m_rot × a) ÷ (m_axle × g)   adhesion an axle demands of the rail
//   E   = Σ B × axles × Δs                 braking energy of the stop, kJ
//   P   = B × axles × v before             braking power, kW
// τ applied is τ at the first step whose cylinder pressure (stored, after
// the step) reaches 95 % of the pressure limit: the adhesion the fully
// applied brake demands, as opposed to the largest τ, which on cast-iron
// blocks falls just above standstill whatever speed the stop began from.
// with F, μ the step's block force and friction coefficient, Δs the step's
// stored advance of the distance, v before the speed at the step's start.
// Energy and power per wheel are shared among 2 × axles wheels. τ counts at
// the steps with braking force (F > 0), as the model brakes only there.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "brakingmodel.h"
#include "extended.h"
#include "sheetnumbers.h"

namespace welkor {

// What the figures of a stop take of the vehicle besides the model's state.
struct AxleQuantities {
    // The model's stored counts, as the step uses them.
    float axles = 0;
    float blocksPerAxle = 0;
    Extended axleMassT = 0;      // "Masa" ÷ axles: the mass an axle carries to the rail
    Extended rotatingMassT = 0;  // ("Wirująca" − 100) ÷ 100 × "Własna" ÷ axles
    float pressureLimitBar = 0;  // the model's stored limit of the cylinder pressure
};

// From the sheet's masses (as read) and the model's counts. Throws the
// conversion error of "Masa", "Własna" or "Wirująca" (read in that order),
// or the floating-point error of the arithmetic; a zero axle mass is a
// division by zero (τ divides by it).
AxleQuantities readAxleQuantities(const SheetNumbers& sheet, const FixedQuantities& fixed);

// g for the adhesion: the double 9.81 held in extended, as the model's
// gradient term and the braking intensity hold it, so that all three weigh
// the vehicle alike.
inline constexpr Extended kAdhesionGravity = 9.81;

// The largest τ of a stop and its step (the first of equal ones, compared
// before the division that all steps share).
struct TauPeak {
    Extended tau = 0;
    float speedMs = 0;  // the stored speed at the start of that step
    long long step = 0;
};

// The largest braking power per wheel and its step, found as τ's.
struct PowerPeak {
    Extended perWheelKw = 0;
    float speedMs = 0;  // the stored speed at the start of that step
    long long step = 0;
};

struct StopFigures {
    std::optional<TauPeak> tauMax;  // none when no step had braking force
    // τ at the first step whose cylinder reached 95 % of its pressure limit;
    // none when the cylinder never did, or when that step had no braking
    // force (τ counts only where the model brakes).
    std::optional<TauPeak> tauApplied;
    std::optional<PowerPeak> peakPower;  // likewise
    Extended energyPerWheelMj = 0;       // the sum in kJ ÷ (2 × axles) ÷ 1000
};

// Sees every step of a stop and keeps its figures. τ and the power per
// wheel divide by the same divisor at every step, so the step of the
// largest is that of the largest dividend (the first, where equal): the
// steps are compared at full precision, and the division is done once. The
// steps are taken in batches: a step only notes the singles it needs, and
// a batch is summed up in one loop, its sums held in registers throughout.
class StopFiguresWatcher final : public StepWatcher {
  public:
    explicit StopFiguresWatcher(const AxleQuantities& axle);
    void stepTaken(const ModelState& before, const ModelState& after) override {
        if (!appliedSeen_) {
            noteApplied(before, after);
        }
        pending_[pendingSteps_] = {before.speedMs, before.distanceM, before.timeStepS,
                                   after.speedMs,  after.distanceM,  after.blockForceKn,
                                   after.friction};
        if (++pendingSteps_ == pending_.size()) {
            sumUpPending();
        }
    }
    // The figures of the steps seen so far.
    StopFigures figures();

  private:
    // What the figures read of a step's states.
    struct StepSingles {
        float speedBeforeMs, distanceBeforeM, timeStepS;
        float speedAfterMs, distanceAfterM, blockForceKn, friction;
    };
    // The largest dividend seen (the smallest, for a negative divisor);
    // step 0 until a step with braking force.
    struct Peak {
        Extended dividend = 0;
        float speedMs = 0;
        long long step = 0;
    };

    void sumUpPending();
    // Looks whether this step is the first with the brake fully applied.
    void noteApplied(const ModelState& before, const ModelState& after);
    template <bool TauUp, bool PowerUp>
    void sumUp();

    // Singles, as the model stores them: the loop multiplies by them
    // straight from memory, which an extended value cannot be.
    float blocksPerAxle_;
    float axles_;
    Extended rotatingMassT_;
    Extended tauDivisor_;    // m_axle × g
    Extended wheelDivisor_;  // 2 × axles
    std::array<StepSingles, 128> pending_;
    std::size_t pendingSteps_ = 0;
    long long step_ = 0;  // steps summed up
    Extended energyKj_ = 0;
    Peak tau_;
    Peak power_;
    Extended appliedBar_;  // 95 % of the pressure limit, times 100
    bool appliedSeen_ = false;
    std::optional<TauPeak> tauApplied_;
};

// One step's demand, for a chart along the stop.
struct DemandSample {
    long long step = 0;
    float timeS = 0;    // after the step
    float speedMs = 0;  // at the start of the step
    Extended decelerationMs2 = 0;
    std::optional<Extended> tau;  // at a step with braking force
};

// Samples a stop's demand step by step; each sample goes to `take` as the
// model leaves the step.
class DemandSampler final : public StepWatcher {
  public:
    DemandSampler(const AxleQuantities& axle, std::function<void(const DemandSample&)> take);
    void stepTaken(const ModelState& before, const ModelState& after) override;

  private:
    AxleQuantities axle_;
    Extended tauDivisor_;
    std::function<void(const DemandSample&)> take_;
    long long step_ = 0;
};

}  // namespace welkor
