#pragma once
// The brake test run's view of the window: what it reads on the test page and
// the displays it writes. A run holds the UI thread from start to end and
// never returns to the event loop, so every write that changes what a
// control shows repaints that control at once (repaint(), not update(), and
// never processEvents(), which would let queued input in).

#include <vector>

#include "testrun.h"

namespace welkor {

class LongRunGuard;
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

class WindowRunDisplays : public RunDisplays {
  public:
    WindowRunDisplays(TForm1& form, LongRunGuard& longRun) : form_(form), longRun_(longRun) {}

    void setButtonCaption(const std::string& caption) override;
    void setButtonEnabled(bool enabled) override;
    // A progress bar shows a position outside its range at the nearer end
    // (a sweep may end at 106 % of a small entered speed).
    void setProgressMax(int max) override;
    void setProgressPosition(int position) override;
    void setOverallPosition(int position) override;
    void setPipeGauge(int progress) override;
    void setCylinderGauge(int progress) override;
    void setIntensityCaption(const std::string& caption) override;
    void refreshIntensity() override;
    void clearLog() override;
    void appendLog(const std::string& line) override;
    void setTitle(const std::string& title) override;
    void stopFinished(const StopRecord& record) override { stops_.push_back(record); }

    // Forgets the stops of the previous run; called as a run starts.
    void startRun();
    // The stops that the current (or last) run finished, and whether it
    // cleared the log.
    const std::vector<StopRecord>& stops() const { return stops_; }
    bool logCleared() const { return logCleared_; }
    // Nothing for the first half second of a run; then the window stays
    // alive and Esc or the close box stop the run (see LongRunGuard).
    bool stopRequested() override;
    // Whether the user stopped the current (or last) run.
    bool interrupted() const { return interrupted_; }

  private:
    TForm1& form_;
    LongRunGuard& longRun_;
    int progressPosition_ = 0;  // as set, before it is held within the range
    int progressMax_ = 100;     // as set; the bar's own range is at least 0..1
    std::vector<StopRecord> stops_;
    bool logCleared_ = false;
    bool interrupted_ = false;
};

}  // namespace welkor
