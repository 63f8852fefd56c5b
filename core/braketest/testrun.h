#pragma once
// A brake test run: one simulated stop from the entered speed, or a sweep of
// stops at 0, 5, 10 ... km/h up to it. The run takes the sheet's numbers and
// the test page's settings as read once, computes its stops (one after
// another, or ahead on several threads), and tells a listener in order what
// happens: the run starts, the progress of each stop, the states shown at
// the steps whose tests pass, each finished stop, the progress of the whole
// run, and how it ended. It names no display: the window, the tool, the
// tests each listen in their own way.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "brakingmodel.h"
#include "errors.h"
#include "extended.h"
#include "result.h"
#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {

// The settings of the test page as the page holds them; a run takes them
// read (RunInputs).
class TestPage {
  public:
    virtual ~TestPage() = default;
    virtual std::string speedText() const = 0;  // "Prędkość", km/h
    virtual bool sweepChecked() const = 0;      // "Wykres": a sweep of stops
    virtual bool clearChecked() const = 0;      // "Czyść": the log cleared first
};

// The test page held as plain values, as the window starts: "100" km/h,
// no sweep, the log cleared.
struct TestPageValues : TestPage {
    std::string speed = "100";
    bool sweep = false;
    bool clear = true;
    std::string speedText() const override { return speed; }
    bool sweepChecked() const override { return sweep; }
    bool clearChecked() const override { return clear; }
};

// What a run takes, read once as it starts. The window's sheet cannot change
// while a run holds its thread, so nothing is lost by reading it once. The
// entered speed's conversion error is raised as the run starts, after
// runStarted.
struct RunInputs {
    SheetNumbers sheet;
    Result<Extended> enteredKmh = Extended{0};  // "Prędkość", or its conversion error
    bool sweep = false;
    bool clear = true;
};

// One finished stop: the figures of its log line, unrounded.
struct StopRecord {
    float startSpeedMs;
    float distanceM;
    float timeS;
    long long steps;
};

// The state display: the state (for the status line) and what the gauges
// and the braking intensity show. A value that could not be worked out,
// because its error ended the run, is missing, and so is every value after
// it.
struct StateFrame {
    ModelState state;
    long long step = 0;                // within the stop; 0 for the run's final display
    std::optional<int> pipeGauge;      // 100 units per bar, truncated
    std::optional<int> cylinderGauge;  // 100 units per bar, truncated
    std::optional<Extended> intensityPercent;
};

enum class RunOutcome {
    Completed,  // every stop ran
    Stopped,    // the listener asked it to stop
    Failed,     // an error ended it
};

// What an error of a run came from, for those who name it: a field of the
// sheet, the entered speed, or neither (the model's own arithmetic).
struct RunErrorSource {
    std::optional<SheetField> field;
    bool speed = false;
};

struct RunEnd {
    RunOutcome outcome = RunOutcome::Completed;
    std::optional<WelkorError> error;
    RunErrorSource source;
    // The state the run showed last: the end of the last stop, the moment
    // it was stopped, or the set-up state when no stop ran. After an error,
    // the state as the error left it.
    ModelState state;
    std::vector<StopRecord> stops;  // the stops it finished
    // A run stopped on request: the start speed of the stop it was in, or,
    // stopped between stops, of the stop that would have come next (none
    // when no stop was left).
    std::optional<float> stoppedAtStartMs;
};

// What a run tells, in this order: runStarted; progressRestarted and
// progressScaled (the entered speed); logCleared when the page says so;
// for each stop stopStarted, progressRestarted, progressScaled (its start
// speed), then progressMoved and stateShown at the steps whose tests pass,
// stopFinished and runProgressed; the final stateShown; runEnded. An error
// ends the run where it arises, a stop asked for ends it after the current
// step with the state of that moment shown; runEnded comes in every case.
class RunListener {
  public:
    virtual ~RunListener() = default;
    virtual void runStarted() {}
    // The progress of a stop goes back to 0 ...
    virtual void progressRestarted() {}
    // ... and runs up to this many whole km/h.
    virtual void progressScaled(int wholeKmh) { (void)wholeKmh; }
    virtual void logCleared() {}
    virtual void stopStarted(std::size_t index, float startSpeedMs) {
        (void)index;
        (void)startSpeedMs;
    }
    // The speed lost so far in the stop, whole km/h, after step `step`.
    virtual void progressMoved(int lostKmh, long long step) {
        (void)lostKmh;
        (void)step;
    }
    virtual void stateShown(const StateFrame& frame) { (void)frame; }
    virtual void stopFinished(const StopRecord& stop) { (void)stop; }
    // The start speed of the last finished stop as a whole percentage of the
    // entered speed.
    virtual void runProgressed(int percent) { (void)percent; }
    // Asked every kStopCheckSteps steps of a stop and after each finished
    // stop (seldom enough to cost nothing measurable), after step `step` of
    // the stop: true ends the run.
    virtual bool stopRequested(long long step) {
        (void)step;
        return false;
    }
    virtual void runEnded(const RunEnd& end) { (void)end; }
};

// A speed whose whole km/h do not fit the progress count, or a sweep whose
// 5 km/h increment no longer changes the single start speed.
class SpeedRangeError : public WelkorError {
  public:
    explicit SpeedRangeError(const std::string& message)
        : WelkorError(message, ErrorKind::SpeedRange) {}
};

// The start speed of a single stop from the entered speed (km/h), as the
// run forms it.
float startSpeedOf(Extended enteredKmh);

// The start speeds of a sweep: from 0 m/s, each the single of the one
// before plus 5 km/h, for as long as they stay within the entered speed
// plus 0.1 m/s.
Extended sweepLimitMs(Extended enteredKmh);
float nextSweepSpeedMs(float speedMs);

// The whole run. With `jobs` above 1 the stops of a sweep are computed
// ahead on up to that many threads and told in order; the listener hears
// exactly what it hears on one thread, only a stop's frames come once the
// stop has been computed (a window that shows each stop as it goes runs on
// one thread). Errors of the run end it and come with runEnded; an
// exception thrown by the listener itself leaves the run after runEnded.
RunEnd runBrakeTest(const RunInputs& inputs, RunListener& listener, int jobs = 1);

}  // namespace welkor
