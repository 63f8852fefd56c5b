#include "stop.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "units.h"

namespace welkor {

namespace {

using A = CheckedArithmetic;

constexpr Extended kTwo = 2.0f;
constexpr Extended kProgressWindow = 0.001;                      // double
constexpr Extended kDisplayPeriodInv = 0.23980815347721822950L;  // 1 / 4.17, 4.17 a double
constexpr Extended kDisplayWindow = 0.0001;                      // double

// Passes within half a millisecond after a half-second mark.
bool progressDue(float timeS) {
    const Extended twice = A::mul(kTwo, timeS);
    return twice < A::add(static_cast<Extended>(truncToInteger(twice)), kProgressWindow);
}

// Passes less than 0.000417 s before a multiple of 4.17 s.
bool displayDue(float timeS) {
    const Extended periods = A::mul(timeS, kDisplayPeriodInv);
    return periods < static_cast<Extended>(truncToInteger(A::add(periods, kDisplayWindow)));
}

// The due steps, worked out once for the process from the time sequence, as
// far as the stops have needed them, and shared by every thread. The
// progress test passes every few seconds of model time, so the next passing
// step is never far.
class DueStepTable {
  public:
    DueStep next(long long step) {
        const std::lock_guard lock(mutex_);
        const auto later = std::upper_bound(
            due_.begin(), due_.end(), step,
            [](long long number, const DueStep& due) { return number < due.step; });
        if (later != due_.end()) {
            return *later;
        }
        for (;;) {
            if (timeStalled_) {
                // Every later step passes the same tests, which needs no table.
                return stalledMarks_ != 0
                           ? DueStep{std::max(step, tabulatedSteps_) + 1, stalledMarks_, true}
                           : DueStep{LLONG_MAX, 0, true};
            }
            const float timeS = timeAfterStep(tabulatedTimeS_);
            const std::uint8_t marks =
                (progressDue(timeS) ? kProgressDue : 0) | (displayDue(timeS) ? kDisplayDue : 0);
            if (timeS == tabulatedTimeS_) {
                // From 65536 s on, adding the time step no longer changes
                // the single time.
                timeStalled_ = true;
                stalledMarks_ = marks;
                continue;
            }
            ++tabulatedSteps_;
            tabulatedTimeS_ = timeS;
            if (marks != 0) {
                due_.push_back({tabulatedSteps_, marks});
                if (due_.back().step > step) {
                    return due_.back();
                }
            }
        }
    }

  private:
    std::mutex mutex_;
    std::vector<DueStep> due_;      // ascending
    long long tabulatedSteps_ = 0;  // the steps looked at for due_
    float tabulatedTimeS_ = 0;      // a stop's time after that many steps
    bool timeStalled_ = false;      // that time no longer grows with a step
    std::uint8_t stalledMarks_ = 0;
};

DueStepTable& dueStepTable() {
    static DueStepTable table;
    return table;
}

// The innermost live StopCancellation of this thread.
thread_local const StopCancellation* innermostCancellation = nullptr;
// The flag every thread looks at.
std::atomic<const std::atomic<bool>*> everyThreadsFlag = nullptr;

}  // namespace

StopCancellation::StopCancellation(const std::atomic<bool>& flag)
    : flag_(flag), outer_(innermostCancellation) {
    innermostCancellation = this;
}

StopCancellation::~StopCancellation() {
    innermostCancellation = outer_;
}

void StopCancellation::setForEveryThread(const std::atomic<bool>* flag) {
    everyThreadsFlag.store(flag);
}

bool StopCancellation::requested() {
    if (const std::atomic<bool>* flag = everyThreadsFlag.load(std::memory_order_relaxed);
        flag != nullptr && flag->load(std::memory_order_relaxed)) {
        return true;
    }
    for (const StopCancellation* c = innermostCancellation; c != nullptr; c = c->outer_) {
        if (c->flag_.load(std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

StopCancelledError::StopCancelledError() : WelkorError("Obliczenie przerwano.", ErrorKind::Other) {}

StopVehicle readStopVehicle(const SheetNumbers& sheet, std::optional<SheetField>* fixedField,
                            std::optional<SheetField>* inputsField) {
    StopVehicle vehicle;
    vehicle.fixed = readFixedQuantities(sheet, fixedField);
    vehicle.inputs = readStepInputs(sheet, inputsField);
    return vehicle;
}

std::optional<SheetField> stopErrorField(const WelkorError& error,
                                         const std::optional<SheetField>& inputsField) {
    if (error.kind() == ErrorKind::Conversion) {
        return inputsField;
    }
    return std::nullopt;
}

std::optional<float> cylinderFillTime(const StopVehicle& vehicle, float startSpeedMs, Carry carry) {
    // Sees the steps until the cylinder reaches the share, which is looked
    // at between stretches of a few steps.
    class Filling final : public StepWatcher {
      public:
        explicit Filling(Extended shareBar) : shareBar_(shareBar) {}
        void stepTaken(const ModelState&, const ModelState& after) override {
            if (!reached && !(after.cylinderBar < shareBar_)) {
                reached = after.timeS;
            }
        }
        std::optional<float> reached;

      private:
        Extended shareBar_;
    };
    constexpr Extended kShare = 0.95;  // double
    constexpr long long kStretchSteps = 64;
    Filling filling(A::mul(vehicle.fixed.pressureLimitBar, kShare));
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    model.startStop(startSpeedMs, carry);
    try {
        while (model.stopRunning() && !filling.reached) {
            model.stepUntil(model.stepsInStop() + kStretchSteps, &filling);
        }
    } catch (const WelkorError&) {
        // The steps before the error count; a stop that failed before the
        // share has no time.
    }
    return filling.reached;
}

std::optional<float> blockForceAtLimit(const StopVehicle& vehicle) {
    class AtLimit final : public StepWatcher {
      public:
        explicit AtLimit(float limitBar) : limitBar_(limitBar) {}
        void stepTaken(const ModelState&, const ModelState& after) override {
            if (!force && !(after.cylinderBar < limitBar_)) {
                force = after.blockForceKn;
            }
        }
        std::optional<float> force;

      private:
        float limitBar_;
    };
    // Fast enough that no stop ends before its cylinder is full.
    constexpr float kStartMs = 100.0f;
    constexpr long long kStretchSteps = 64;
    AtLimit atLimit(vehicle.fixed.pressureLimitBar);
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    model.startStop(kStartMs);
    try {
        while (model.stopRunning() && !atLimit.force) {
            model.stepUntil(model.stepsInStop() + kStretchSteps, &atLimit);
        }
    } catch (const WelkorError&) {
        return std::nullopt;
    }
    return atLimit.force;
}

std::vector<FrictionCurvePoint> frictionCurve(int materialIndex, const FrictionLaw& law,
                                              Extended forceKn, int mostKmh, int stepKmh) {
    std::vector<FrictionCurvePoint> points;
    for (int kmh = 0; kmh <= mostKmh; kmh += stepKmh) {
        try {
            const Extended mu =
                blockFriction(materialIndex, law, A::mul(kmh, kKmhToMs), forceKn, 0);
            points.push_back({static_cast<double>(kmh), static_cast<double>(mu)});
        } catch (const WelkorError&) {
            // A speed where the law faults has no point.
        }
    }
    return points;
}

DueStep nextDueStep(long long step) {
    return dueStepTable().next(step);
}

StopOutcome computeStop(const StopVehicle& vehicle, float startSpeedMs, Carry carry,
                        StopObserver* observer) {
    StopOutcome outcome;
    outcome.startSpeedMs = startSpeedMs;
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    model.startStop(startSpeedMs, carry);
    continueStop(model, observer, outcome);
    return outcome;
}

void continueStop(BrakingModel& model, StopObserver* observer, StopOutcome& outcome) {
    try {
        DueStep due{0, 0};
        while (model.stopRunning()) {
            // The steps in between show nothing: the model takes them at
            // once, up to the next step with a test that passes or with the
            // question whether to stop.
            const long long now = model.stepsInStop();
            if (due.fromHereOn && due.marks != 0) {
                due.step = now + 1;
            } else if (due.step <= now) {
                due = nextDueStep(now);
            }
            const long long check = (now / kStopCheckSteps + 1) * kStopCheckSteps;
            const long long target = std::min(due.step, check);
            model.stepUntil(target);
            if (model.stepsInStop() != target) {
                break;  // the stop ended before
            }
            if (target == check && StopCancellation::requested()) {
                throw StopCancelledError();
            }
            const StopFrame frame{target,
                                  static_cast<std::uint8_t>((target == due.step ? due.marks : 0) |
                                                            (target == check ? kStopQuestion : 0)),
                                  model.state()};
            if (observer == nullptr) {
                outcome.frames.push_back(frame);
            } else if (!observer->frame(frame)) {
                outcome.cut = true;
                break;
            }
        }
    } catch (const WelkorError& e) {
        outcome.error = e;
    }
    outcome.end = model.state();
    outcome.steps = model.stepsInStop();
}

}  // namespace welkor
