#include "testrun.h"

#include <algorithm>
#include <climits>

#include "numberformat.h"
#include "numberreader.h"
#include "statusline.h"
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
    return controlValue(A::mul(speedMs, kMsToKmh));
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
// before its first stop.
void refuseStallingSweep(Extended lastStartMs) {
    float speedMs = 0;
    while (lastStartMs >= speedMs) {
        const float next = A::store(A::add(speedMs, kSweepStepMs));
        if (next == speedMs) {
            throw SpeedRangeError(kSweepStallMessage);
        }
        speedMs = next;
    }
}

std::string logLine(const StopRecord& stop, char separator) {
    const StopLogFields fields = stopLogFields(stop, separator);
    return fields.startSpeedKmh + '\t' + fields.distanceM + '\t' + fields.timeS;
}

}  // namespace

StopLogFields stopLogFields(const StopRecord& stop, char decimalSeparator) {
    return {formatFixed(A::mul(stop.startSpeedMs, kMsToKmh), 5, 2, decimalSeparator),
            formatFixed(stop.distanceM, 5, 2, decimalSeparator),
            formatFixed(stop.timeS, 5, 2, decimalSeparator)};
}

void BrakeTestRun::run(const VehicleSheet& sheet, const TestPage& page, RunDisplays& displays,
                       char decimalSeparator) {
    displays.setButtonCaption(kBusyCaption);
    displays.setButtonEnabled(false);
    try {
        runStops(sheet, page, displays, decimalSeparator);
    } catch (...) {
        displays.setButtonCaption(kTestCaption);
        displays.setButtonEnabled(true);
        throw;
    }
    displays.setButtonCaption(kTestCaption);
    displays.setButtonEnabled(true);
}

void BrakeTestRun::runStops(const VehicleSheet& sheet, const TestPage& page, RunDisplays& displays,
                            char decimalSeparator) {
    const auto enteredKmh = [&] { return readNumber(page.speedText(), decimalSeparator); };

    model_.setUp();
    dueSteps_.clear();
    tabulatedSteps_ = 0;
    tabulatedTimeS_ = 0;
    timeStalled_ = false;
    float startSpeedMs = A::store(A::mul(enteredKmh(), kKmhToMs));
    displays.setProgressPosition(0);
    int progressMax = wholeKmh(startSpeedMs);
    setProgressMax(displays, progressMax);
    model_.readFixedQuantities(sheet, decimalSeparator);
    if (page.clearChecked()) {
        displays.clearLog();
    }
    startSpeedMs = 0;
    if (page.sweepChecked()) {
        refuseStallingSweep(A::add(A::mul(enteredKmh(), kKmhToMs), kSweepToleranceMs));
    }
    bool anyStop = false;
    float previousStartMs = 0;
    while (A::add(A::mul(enteredKmh(), kKmhToMs), kSweepToleranceMs) >= startSpeedMs) {
        if (!page.sweepChecked()) {
            startSpeedMs = A::store(A::mul(enteredKmh(), kKmhToMs));
        }
        if (anyStop && startSpeedMs == previousStartMs) {
            // A single stop from beyond 2^25 m/s: the increment leaves the
            // speed as it was, the loop test keeps passing and the same stop
            // would be repeated for ever.
            throw SpeedRangeError(kSweepStallMessage);
        }
        anyStop = true;
        previousStartMs = startSpeedMs;
        model_.startStop(startSpeedMs);
        displays.setProgressPosition(0);
        progressMax = wholeKmh(startSpeedMs);
        setProgressMax(displays, progressMax);
        while (model_.stopRunning()) {
            // The steps in between show nothing: the model takes them at
            // once, up to the next step with a test that passes or with the
            // question whether to stop.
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
                // Ended in the middle of a stop: no log line for it.
                stateDisplay(sheet, displays, decimalSeparator);
                return;
            }
        }
        const ModelState& s = model_.state();
        const StopRecord stop{startSpeedMs, s.distanceM, s.timeS, model_.stepsInStop()};
        displays.appendLog(logLine(stop, decimalSeparator));
        displays.stopFinished(stop);
        displays.setOverallPosition(
            controlValue(A::div(A::mul(A::mul(kHundred, startSpeedMs), kMsToKmh), enteredKmh())));
        startSpeedMs = A::store(A::add(startSpeedMs, kSweepStepMs));
        if (displays.stopRequested()) {
            break;
        }
    }
    stateDisplay(sheet, displays, decimalSeparator);
}

BrakeTestRun::DueStep BrakeTestRun::nextDueStep(long long step) {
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

void BrakeTestRun::stateDisplay(const VehicleSheet& sheet, RunDisplays& displays,
                                char decimalSeparator) {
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
