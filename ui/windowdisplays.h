#pragma once
// The brake test run's view of the window: what it reads on the test page and
// the displays it writes. A run holds the UI thread from start to end and
// never returns to the event loop, so every write that changes what a
// control shows repaints that control at once (repaint(), not update(), and
// never processEvents(), which would let queued input in).

#include <vector>

#include "runrecord.h"
#include "testrun.h"

namespace welkor {

class LongRunGuard;

// The Test button's captions: idle, and while a run lasts.
inline constexpr const char* kTestCaption = "Test";
inline constexpr const char* kBusyCaption = "W toku…";
class TForm1;

class WindowTestPage : public TestPage {
  public:
    explicit WindowTestPage(const TForm1& form) : form_(form) {}
    std::string speedText() const override;
    bool sweepChecked() const override;
    bool clearChecked() const override;

  private:
    const TForm1& form_;
};

// Shows a run's events on the test page, the results log and the title.
class WindowRunDisplays : public RunListener {
  public:
    WindowRunDisplays(TForm1& form, LongRunGuard& longRun) : form_(form), longRun_(longRun) {}

    void runStarted() override;
    void progressRestarted() override;
    // A progress bar shows a position outside its range at the nearer end
    // (a sweep may end at 106 % of a small entered speed).
    void progressScaled(int wholeKmh) override;
    void logCleared() override;
    void progressMoved(int lostKmh, long long step) override;
    void stateShown(const StateFrame& frame) override;
    void stopFinished(const StopRecord& stop) override;
    void runProgressed(int percent) override;
    // Nothing for the first half second of a run; then the window stays
    // alive and Esc or the close box stop the run (see LongRunGuard).
    bool stopRequested(long long step) override;
    void runEnded(const RunEnd& end) override;

    // What the current (or last) run told, as values: its stops, the state
    // shown last, how it ended.
    const RunRecord& record() const { return record_; }
    // The stops that the current (or last) run finished, and whether it
    // cleared the log.
    const std::vector<StopRecord>& stops() const { return stops_; }
    bool clearedLog() const { return clearedLog_; }

  private:
    void setButton(const char* caption, bool enabled);

    TForm1& form_;
    LongRunGuard& longRun_;
    int progressPosition_ = 0;  // as set, before it is held within the range
    int progressMax_ = 100;     // as set; the bar's own range is at least 0..1
    RunRecord record_;
    std::vector<StopRecord> stops_;
    bool clearedLog_ = false;
};

// The message of a run's error as the window's error box words it: a start
// speed below -1 km/h is one the progress bar cannot count down from.
std::string windowErrorMessage(const WelkorError& error);

}  // namespace welkor
