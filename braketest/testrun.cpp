#include "testrun.h"

#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <system_error>

#include "numberformat.h"
#include "numberreader.h"
#include "statusline.h"
#include "stopsahead.h"
#include "units.h"

namespace welkor {

namespace {

using A = CheckedArithmetic;

constexpr Extended kSweepStepMs = 1.3888888888888888;  // 5 km/h, a double
constexpr Extended kSweepToleranceMs = 0.1;            // the double 0.1
constexpr Extended kTwo = 2.0f;
constexpr Extended kProgressWindow = 0.001;                      // double
constexpr Extended kDisplayPeriodInv = 0.23980815347721822950L;  // 1 / 4.17, 4.17 a double
constexpr Extended kDisplayWindow = 0.0001;                      // double
constexpr Extended kHundred = 100.0f;

// A whole number for a progress bar or gauge.
int controlValue(Extended x) {
    const long long whole = truncToInteger(x);
    if (whole < INT_MIN || whole > INT_MAX) {
        throw SpeedRangeError(
            "Prędkość przekracza zakres paska postępu: podaj najwyżej 2147483647 km/h");
    }
    return static_cast<int>(whole);
}

// ProgressBar1.Max, whose Min is 0.
void setProgressMax(RunDisplays& displays, int max) {
    if (max < 0) {
        throw PropertyRangeError("TProgressBar");
    }
    displays.setProgressMax(max);
}

int wholeKmh(float speedMs) {
    return controlValue(kmhOf(speedMs));
}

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

constexpr const char* kSweepStallMessage =
    "Prędkość jest za duża: dodanie 5 km/h nie zmienia już prędkości początkowej; podaj "
    "mniejszą prędkość";

// Adding 5 km/h to a single start speed stops changing it at 2^25 m/s; a
// sweep that would have to go beyond would repeat that stop for ever. The
// sequence of start speeds is cheap to follow, so such a sweep is refused
// before its first stop. Returns the number of stops of the sweep.
long long refuseStallingSweep(Extended limitMs) {
    long long stops = 0;
    float speedMs = 0;
    while (limitMs >= speedMs) {
        const float next = nextSweepSpeedMs(speedMs);
        if (next == speedMs) {
            throw SpeedRangeError(kSweepStallMessage);
        }
        speedMs = next;
        ++stops;
    }
    return stops;
}

std::string logLine(const StopRecord& stop, char separator) {
    const StopLogFields fields = stopLogFields(stop, separator);
    return fields.startSpeedKmh + '\t' + fields.distanceM + '\t' + fields.timeS;
}

}  // namespace

StopLogFields stopLogFields(const StopRecord& stop, char decimalSeparator) {
    return {formatFixed(kmhOf(stop.startSpeedMs), 5, 2, decimalSeparator),
            formatFixed(stop.distanceM, 5, 2, decimalSeparator),
            formatFixed(stop.timeS, 5, 2, decimalSeparator)};
}

float startSpeedFromText(const std::string& kmhText, char decimalSeparator) {
    return A::store(A::mul(readNumber(kmhText, decimalSeparator), kKmhToMs));
}

Extended sweepLimitMs(Extended enteredKmh) {
    return A::add(A::mul(enteredKmh, kKmhToMs), kSweepToleranceMs);
}

float nextSweepSpeedMs(float speedMs) {
    return A::store(A::add(speedMs, kSweepStepMs));
}

void BrakeTestRun::run(const VehicleSheet& sheet, const TestPage& page, RunDisplays& displays,
                       char decimalSeparator, int jobs) {
    displays.setButtonCaption(kBusyCaption);
    displays.setButtonEnabled(false);
    try {
        runStops(sheet, page, displays, decimalSeparator, jobs);
    } catch (...) {
        displays.setButtonCaption(kTestCaption);
        displays.setButtonEnabled(true);
        throw;
    }
    displays.setButtonCaption(kTestCaption);
    displays.setButtonEnabled(true);
}

void BrakeTestRun::runStops(const VehicleSheet& sheet, const TestPage& page, RunDisplays& displays,
                            char decimalSeparator, int jobs) {
    const auto enteredKmh = [&] { return readNumber(page.speedText(), decimalSeparator); };

    BrakingModel& model = stepper_.model();
    model.setUp();
    stepper_.resetDueSteps();
    float startSpeedMs = startSpeedFromText(page.speedText(), decimalSeparator);
    displays.setProgressPosition(0);
    setProgressMax(displays, wholeKmh(startSpeedMs));
    model.readFixedQuantities(sheet, decimalSeparator);
    if (page.clearChecked()) {
        displays.clearLog();
    }
    startSpeedMs = 0;
    std::optional<StopsAhead> ahead;
    if (page.sweepChecked()) {
        const long long stops = refuseStallingSweep(sweepLimitMs(enteredKmh()));
        const int threads = static_cast<int>(std::min<long long>(jobs, stops));
        if (threads > 1) {
            try {
                ahead.emplace(sweepLimitMs(enteredKmh()), threads, sheet, decimalSeparator);
            } catch (const std::system_error&) {
                // No thread to be had: the stops are computed here.
            } catch (const std::bad_alloc&) {
                // Nor the memory for them.
            }
        }
    }
    bool anyStop = false;
    float previousStartMs = 0;
    for (std::size_t index = 0; sweepLimitMs(enteredKmh()) >= startSpeedMs; ++index) {
        if (!page.sweepChecked()) {
            startSpeedMs = startSpeedFromText(page.speedText(), decimalSeparator);
        }
        if (anyStop && startSpeedMs == previousStartMs) {
            // A single stop from beyond 2^25 m/s: the increment leaves the
            // speed as it was, the loop test keeps passing and the same stop
            // would be repeated for ever.
            throw SpeedRangeError(kSweepStallMessage);
        }
        anyStop = true;
        previousStartMs = startSpeedMs;
        const bool finished =
            ahead ? ahead->replay(index, startSpeedMs, stepper_, sheet, displays)
                  : stepper_.runStop(sheet, decimalSeparator, startSpeedMs, displays);
        if (!finished) {
            return;  // ended in the middle of a stop: no log line for it
        }
        const StopRecord stop{startSpeedMs, model.state().distanceM, model.state().timeS,
                              model.stepsInStop()};
        displays.appendLog(logLine(stop, decimalSeparator));
        displays.stopFinished(stop);
        displays.setOverallPosition(
            controlValue(A::div(A::mul(A::mul(kHundred, startSpeedMs), kMsToKmh), enteredKmh())));
        startSpeedMs = nextSweepSpeedMs(startSpeedMs);
        if (displays.stopRequested()) {
            break;
        }
    }
    stepper_.stateDisplay(sheet, displays, decimalSeparator);
}

void StopStepper::resetDueSteps() {
    dueSteps_.clear();
    tabulatedSteps_ = 0;
    tabulatedTimeS_ = 0;
    timeStalled_ = false;
}

bool StopStepper::runStop(const VehicleSheet& sheet, char decimalSeparator, float startSpeedMs,
                          RunDisplays& displays) {
    model_.startStop(startSpeedMs);
    displays.setProgressPosition(0);
    const int progressMax = wholeKmh(startSpeedMs);
    setProgressMax(displays, progressMax);
    while (model_.stopRunning()) {
        // The steps in between show nothing: the model takes them at once,
        // up to the next step with a test that passes or with the question
        // whether to stop.
        const long long now = model_.stepsInStop();
        const DueStep due = nextDueStep(now);
        const long long check = (now / kStopCheckSteps + 1) * kStopCheckSteps;
        const long long target = std::min(due.step, check);
        model_.stepUntil(sheet, decimalSeparator, target);
        if (model_.stepsInStop() != target) {
            break;  // the stop ended before
        }
        const ModelState& s = model_.state();
        if (target == due.step) {
            if (due.tests & kProgressDue) {
                displays.setProgressPosition(progressMax - wholeKmh(s.speedMs));
            }
            if (due.tests & kDisplayDue) {
                stateDisplay(sheet, displays, decimalSeparator);
            }
        }
        if (target == check && displays.stopRequested()) {
            stateDisplay(sheet, displays, decimalSeparator);
            return false;
        }
    }
    return true;
}

StopStepper::DueStep StopStepper::nextDueStep(long long step) {
    // The elapsed time restarts at 0 in every stop and always advances by
    // the same single time step, so both tests pass at the same step numbers
    // in every stop: they are worked out once per run, from that time
    // sequence, as far as the stops have needed them. The progress test
    // passes every half second, so the next passing step is never far.
    const auto later =
        std::upper_bound(dueSteps_.begin(), dueSteps_.end(), step,
                         [](long long number, const DueStep& due) { return number < due.step; });
    if (later != dueSteps_.end()) {
        return *later;
    }
    for (;;) {
        if (timeStalled_) {
            // Every later step passes the same tests, which needs no table.
            return stalledTests_ != 0 ? DueStep{step + 1, stalledTests_} : DueStep{LLONG_MAX, 0};
        }
        const float timeS = model_.timeAfterStep(tabulatedTimeS_);
        const std::uint8_t tests =
            (progressDue(timeS) ? kProgressDue : 0) | (displayDue(timeS) ? kDisplayDue : 0);
        if (timeS == tabulatedTimeS_) {
            // From 65536 s on, adding the time step no longer changes the
            // single time.
            timeStalled_ = true;
            stalledTests_ = tests;
            continue;
        }
        ++tabulatedSteps_;
        tabulatedTimeS_ = timeS;
        if (tests != 0) {
            dueSteps_.push_back({tabulatedSteps_, tests});
            return dueSteps_.back();
        }
    }
}

void StopStepper::stateDisplay(const VehicleSheet& sheet, RunDisplays& displays,
                               char decimalSeparator) const {
    const ModelState& s = model_.state();
    displays.setTitle(
        statusLine(s.timeS, s.speedMs, s.distanceM, s.pipeBar, s.cylinderBar, decimalSeparator));
    displays.setPipeGauge(controlValue(A::mul(s.pipeBar, kHundred)));
    displays.setCylinderGauge(controlValue(A::mul(s.cylinderBar, kHundred)));
    const Extended intensity = model_.brakingIntensity(sheet, decimalSeparator);
    displays.setIntensityCaption(formatFixed(intensity, 4, 0, decimalSeparator) + "%");
    displays.refreshIntensity();
}

}  // namespace welkor
