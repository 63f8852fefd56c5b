#pragma once
// What a brake test run leaves, held as plain values: the stops of the log,
// the state display last shown, the progress, and how the run ended. It
// starts as the window shows things before any run. For the command-line
// tool, the charts and reports, the tests, the fuzzers and the benchmarks;
// the texts are made from the values with the separator in force.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testrun.h"

namespace welkor {

class RunRecord : public RunListener {
  public:
    // The stops of the log: a run that clears the log starts it again.
    std::vector<StopRecord> stops;
    // The state display last shown; none before the first.
    std::optional<StateFrame> lastState;
    int progressScale = 100;
    int progressPosition = 0;
    int overall = 0;
    bool running = false;
    std::optional<RunEnd> end;  // once a run ended

    // Called with each stop as the run finishes it (a long sweep can show
    // its lines as they come); may be empty.
    std::function<void(const StopRecord&)> onStop;

    // The state the title shows: the last state display's, or before any
    // the window's initial one.
    ModelState shownState() const;
    // The log lines, the title, the gauges and the intensity as the window
    // shows them (a gauge held within its scale, 0 to 1000).
    std::vector<std::string> logLines(char decimalSeparator) const;
    std::string title(char decimalSeparator) const;
    int pipeGauge() const;
    int cylinderGauge() const;
    std::string intensityText(char decimalSeparator) const;

    void runStarted() override;
    void progressRestarted() override { progressPosition = 0; }
    void progressScaled(int wholeKmh) override { progressScale = wholeKmh; }
    void logCleared() override { stops.clear(); }
    void progressMoved(int lostKmh, long long) override { progressPosition = lostKmh; }
    void stateShown(const StateFrame& frame) override;
    void stopFinished(const StopRecord& stop) override;
    void runProgressed(int percent) override { overall = percent; }
    void runEnded(const RunEnd& runEnd) override;

  private:
    // What the gauges and the intensity keep when a state display ended
    // before them.
    int pipeGauge_ = 500;
    int cylinderGauge_ = 0;
    std::optional<Extended> intensityPercent_;
};

// The braking intensity as the window shows it: whole per cent and "%".
std::string intensityText(Extended percent, char decimalSeparator);

}  // namespace welkor
