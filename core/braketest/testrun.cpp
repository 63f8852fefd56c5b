#include "testrun.h"

#include <climits>
#include <memory>
#include <new>

#include "numberformat.h"
#include "orderedresults.h"
#include "stop.h"
#include "units.h"

namespace welkor {

namespace {

using A = CheckedArithmetic;

constexpr Extended kSweepStepMs = 1.3888888888888888;  // 5 km/h, a double
constexpr Extended kSweepToleranceMs = 0.1;            // the double 0.1
constexpr Extended kHundred = 100.0f;

constexpr const char* kSweepStallMessage =
    "Prędkość jest za duża: dodanie 5 km/h nie zmienia już prędkości początkowej; podaj "
    "mniejszą prędkość";

// A whole number of km/h, per cent or gauge units.
int wholeCount(Extended x) {
    const long long whole = truncToInteger(x);
    if (whole < INT_MIN || whole > INT_MAX) {
        throw SpeedRangeError(
            "Prędkość przekracza zakres paska postępu: podaj najwyżej 2147483647 km/h");
    }
    return static_cast<int>(whole);
}

int wholeKmh(float speedMs) {
    return wholeCount(kmhOf(speedMs));
}

// The whole km/h a stop's progress runs up to; it counts down from the
// start speed, so a start at -1 km/h or below has nothing to count.
int progressScale(float startSpeedMs) {
    const int scale = wholeKmh(startSpeedMs);
    if (scale < 0) {
        throw WelkorError("Prędkość musi być większa niż -1 km/h", ErrorKind::SpeedBelowScale);
    }
    return scale;
}

// Adding 5 km/h to a single start speed stops changing it at 2^25 m/s; a
// sweep that would have to go beyond would repeat that stop for ever. The
// sequence of start speeds is cheap to follow, so such a sweep is refused
// before its first stop. Returns the start speeds when `speeds` is given,
// and the number of stops.
std::size_t sweepStops(Extended limitMs, std::vector<float>* speeds = nullptr) {
    std::size_t stops = 0;
    float speedMs = 0;
    while (limitMs >= speedMs) {
        if (speeds != nullptr) {
            speeds->push_back(speedMs);
        }
        ++stops;
        const float next = nextSweepSpeedMs(speedMs);
        if (next == speedMs) {
            throw SpeedRangeError(kSweepStallMessage);
        }
        speedMs = next;
    }
    return stops;
}

// Frames kept by a thread computing a stop ahead, up to a limit: a stop
// whose time no longer advances has a frame at every step. Such a stop is
// handed over to the run's thread where the limit is reached, and the run
// goes on with it there, showing its frames as they come. The thread also
// lets go of a stop the run no longer needs.
class KeptFrames final : public StopObserver {
  public:
    // A stop from 3000 km/h has about 1 100 frames.
    static constexpr std::size_t kMostFrames = std::size_t{1} << 16;

    KeptFrames(std::vector<StopFrame>& frames, const std::atomic<bool>& cancelled)
        : frames_(frames), cancelled_(cancelled) {}

    bool frame(const StopFrame& frame) override {
        if (cancelled_) {
            return false;
        }
        frames_.push_back(frame);
        full = frames_.size() >= kMostFrames;
        return !full;
    }

    bool full = false;

  private:
    std::vector<StopFrame>& frames_;
    const std::atomic<bool>& cancelled_;
};

// A stop computed ahead: its outcome with its frames, or, when it had too
// many frames to keep, the frames up to there and the model to go on with.
struct AheadStop {
    StopOutcome outcome;
    std::optional<BrakingModel> rest;
};

// The run, stop by stop, as it tells its listener.
class Run {
  public:
    Run(const RunInputs& inputs, RunListener& listener, int jobs)
        : in_(inputs), listener_(listener), jobs_(jobs) {}

    RunEnd run() {
        listener_.runStarted();
        try {
            try {
                end_.outcome = stops() ? RunOutcome::Completed : RunOutcome::Stopped;
            } catch (const WelkorError& e) {
                end_.outcome = RunOutcome::Failed;
                end_.error = e;
                end_.source = source_;
            } catch (const std::bad_alloc&) {
                end_.outcome = RunOutcome::Failed;
                end_.error = WelkorError("Za mało pamięci na ten test");
                end_.source = {};
            }
        } catch (...) {
            end_.outcome = RunOutcome::Failed;
            end_.state = shown_;
            listener_.runEnded(end_);
            throw;
        }
        end_.state = shown_;
        listener_.runEnded(end_);
        return end_;
    }

  private:
    // The listener hears what a stop's frame shows; false when the listener
    // asked the run to stop there (the state of that step is then shown).
    bool showFrame(const StopFrame& frame) {
        if (frame.marks & kProgressDue) {
            listener_.progressMoved(scale_ - wholeKmh(frame.state.speedMs), frame.step);
        }
        if (frame.marks & kDisplayDue) {
            showState(frame.state, frame.step);
        }
        if ((frame.marks & kStopQuestion) && listener_.stopRequested(frame.step)) {
            showState(frame.state, frame.step);
            return false;
        }
        return true;
    }

    class ShowingFrames final : public StopObserver {
      public:
        explicit ShowingFrames(Run& run) : run_(run) {}
        bool frame(const StopFrame& frame) override { return run_.showFrame(frame); }

      private:
        Run& run_;
    };

    // The status line, the gauges and the braking intensity of a state.
    void showState(const ModelState& state, long long step) {
        shown_ = state;
        shownStep_ = step;
        StateFrame frame{state, step, {}, {}, {}};
        try {
            frame.pipeGauge = wholeCount(A::mul(state.pipeBar, kHundred));
            frame.cylinderGauge = wholeCount(A::mul(state.cylinderBar, kHundred));
            source_ = {SheetField::Mass, false};
            frame.intensityPercent =
                brakingIntensity(state, fixed_, in_.sheet.number(SheetField::Mass));
            source_ = {};
        } catch (const WelkorError&) {
            listener_.stateShown(frame);
            throw;
        }
        listener_.stateShown(frame);
    }

    // Each stop in turn; false when the listener stopped the run.
    bool stops() {
        source_.speed = true;
        const Extended enteredKmh = in_.enteredKmh.value();
        float startSpeedMs = startSpeedOf(enteredKmh);
        listener_.progressRestarted();
        listener_.progressScaled(progressScale(startSpeedMs));
        source_ = {};
        vehicle_ = readStopVehicle(in_.sheet, &source_.field, &inputsField_);
        fixed_ = vehicle_.fixed;
        if (in_.clear) {
            listener_.logCleared();
        }
        const Extended limitMs = sweepLimitMs(enteredKmh);
        std::unique_ptr<OrderedResults<AheadStop>> ahead;
        if (in_.sweep) {
            source_.speed = true;
            const std::size_t count = sweepStops(limitMs);
            source_ = {};
            if (jobs_ > 1 && count > 1) {
                sweepStops(limitMs, &speeds_);
                ahead = computeAhead();
            }
        }
        startSpeedMs = 0;
        bool anyStop = false;
        float previousStartMs = 0;
        for (std::size_t index = 0; limitMs >= startSpeedMs; ++index) {
            if (!in_.sweep) {
                startSpeedMs = startSpeedOf(enteredKmh);
            }
            if (anyStop && startSpeedMs == previousStartMs) {
                // A single stop from beyond 2^25 m/s: the increment leaves
                // the speed as it was, the loop test keeps passing and the
                // same stop would be repeated for ever.
                source_.speed = true;
                throw SpeedRangeError(kSweepStallMessage);
            }
            anyStop = true;
            previousStartMs = startSpeedMs;
            listener_.stopStarted(index, startSpeedMs);
            listener_.progressRestarted();
            scale_ = progressScale(startSpeedMs);
            listener_.progressScaled(scale_);
            StopOutcome stop = ahead ? takeAhead(*ahead, startSpeedMs) : computeHere(startSpeedMs);
            if (stop.steps == 0) {
                // No step computed the block force and the friction anew.
                stop.end.blockForceKn = carry_.blockForceKn;
                stop.end.friction = carry_.friction;
            }
            carry_ = {stop.end.blockForceKn, stop.end.friction};
            shown_ = stop.end;
            shownStep_ = stop.steps;
            if (stop.cut) {
                end_.stoppedAtStartMs = startSpeedMs;
                return false;  // ended in the middle of a stop: no log line for it
            }
            if (stop.error) {
                source_ = {};
                source_.field = stopErrorField(*stop.error, inputsField_);
                throw *stop.error;
            }
            const StopRecord record{startSpeedMs, stop.end.distanceM, stop.end.timeS, stop.steps};
            end_.stops.push_back(record);
            listener_.stopFinished(record);
            source_.speed = true;
            listener_.runProgressed(
                wholeCount(A::div(A::mul(A::mul(kHundred, startSpeedMs), kMsToKmh), enteredKmh)));
            source_ = {};
            startSpeedMs = nextSweepSpeedMs(startSpeedMs);
            if (listener_.stopRequested(stop.steps)) {
                if (in_.sweep && limitMs >= startSpeedMs) {
                    end_.stoppedAtStartMs = startSpeedMs;
                }
                showState(shown_, shownStep_);
                return false;
            }
        }
        showState(shown_, shownStep_);
        return true;
    }

    StopOutcome computeHere(float startSpeedMs) {
        ShowingFrames frames(*this);
        return computeStop(vehicle_, startSpeedMs, carry_, &frames);
    }

    // The stops of the sweep computed ahead, each from the set-up's carry:
    // a stop that takes a step computes the block force and the friction
    // before it uses them, and one that takes none is given the carry of
    // the stop before as it is told.
    std::unique_ptr<OrderedResults<AheadStop>> computeAhead() {
        const StopVehicle vehicle = vehicle_;
        const std::vector<float> speeds = speeds_;
        try {
            return std::make_unique<OrderedResults<AheadStop>>(
                speeds.size(), jobs_,
                [vehicle, speeds](std::size_t index, const std::atomic<bool>& cancelled) {
                    AheadStop stop;
                    stop.outcome.startSpeedMs = speeds[index];
                    BrakingModel model(vehicle.fixed, vehicle.inputs);
                    model.startStop(speeds[index]);
                    std::vector<StopFrame> frames;
                    KeptFrames kept(frames, cancelled);
                    continueStop(model, &kept, stop.outcome);
                    stop.outcome.frames = std::move(frames);
                    if (kept.full) {
                        stop.rest.emplace(model);
                    }
                    return stop;
                },
                [](const AheadStop& stop) {
                    return sizeof(AheadStop) + stop.outcome.frames.capacity() * sizeof(StopFrame);
                });
        } catch (const std::bad_alloc&) {
            return nullptr;  // the stops are then computed here
        }
    }

    StopOutcome takeAhead(OrderedResults<AheadStop>& ahead, float startSpeedMs) {
        std::optional<AheadStop> stop;
        try {
            stop = ahead.take();
        } catch (const std::bad_alloc&) {
            return computeHere(startSpeedMs);  // no memory for the stop ahead
        }
        StopOutcome& outcome = stop->outcome;
        for (const StopFrame& frame : outcome.frames) {
            if (!showFrame(frame)) {
                outcome.cut = true;
                outcome.end = frame.state;
                outcome.steps = frame.step;
                outcome.error.reset();
                return std::move(outcome);
            }
        }
        if (stop->rest) {
            // Too many frames to keep: the stop goes on here.
            ShowingFrames frames(*this);
            outcome.frames.clear();
            outcome.cut = false;
            continueStop(*stop->rest, &frames, outcome);
        }
        return std::move(outcome);
    }

    const RunInputs& in_;
    RunListener& listener_;
    const int jobs_;
    RunEnd end_;
    RunErrorSource source_;
    std::optional<SheetField> inputsField_;
    FixedQuantities fixed_;  // as the model's set-up has them until they are read
    StopVehicle vehicle_;
    std::vector<float> speeds_;
    Carry carry_;
    ModelState shown_;  // the model's set-up state until a stop ran
    long long shownStep_ = 0;
    int scale_ = 0;
};

}  // namespace

float startSpeedOf(Extended enteredKmh) {
    return A::store(A::mul(enteredKmh, kKmhToMs));
}

Extended sweepLimitMs(Extended enteredKmh) {
    return A::add(A::mul(enteredKmh, kKmhToMs), kSweepToleranceMs);
}

float nextSweepSpeedMs(float speedMs) {
    return A::store(A::add(speedMs, kSweepStepMs));
}

RunEnd runBrakeTest(const RunInputs& inputs, RunListener& listener, int jobs) {
    return Run(inputs, listener, jobs).run();
}

}  // namespace welkor
