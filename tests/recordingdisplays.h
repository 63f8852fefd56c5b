#pragma once
// A test double for a brake test run: displays that record every write in
// order, with the model step at which it happened.

#include <string>
#include <vector>

#include "runrecord.h"
#include "testrun.h"

namespace welkor::testing_support {

class RecordingDisplays : public RunRecord {
  public:
    explicit RecordingDisplays(const BrakeTestRun& run) : RunRecord(','), run_(run) {
        title.clear();
    }

    // Every write as "name value", in order.
    std::vector<std::string> writes;
    // Steps (within the stop) at which ProgressBar1.Position moved during a
    // stop, with the positions, and the steps of the state displays.
    std::vector<long long> progressSteps;
    std::vector<int> progressPositions;
    std::vector<long long> displaySteps;
    std::vector<int> maxPerStop;
    std::vector<int> overallPerStop;

    void setButtonCaption(const std::string& caption) override {
        RunRecord::setButtonCaption(caption);
        writes.push_back("caption " + caption);
    }
    void setButtonEnabled(bool enabled) override {
        RunRecord::setButtonEnabled(enabled);
        writes.push_back(std::string("enabled ") + (enabled ? "1" : "0"));
    }
    void setProgressMax(int max) override {
        RunRecord::setProgressMax(max);
        maxPerStop.push_back(max);
        writes.push_back("max " + std::to_string(max));
    }
    void setProgressPosition(int position) override {
        RunRecord::setProgressPosition(position);
        if (run_.model().stepsInStop() > 0) {
            progressSteps.push_back(run_.model().stepsInStop());
            progressPositions.push_back(position);
        }
        writes.push_back("position " + std::to_string(position));
    }
    void setOverallPosition(int position) override {
        RunRecord::setOverallPosition(position);
        overallPerStop.push_back(position);
        writes.push_back("overall " + std::to_string(position));
    }
    void setPipeGauge(int progress) override {
        RunRecord::setPipeGauge(progress);
        writes.push_back("pipe " + std::to_string(progress));
    }
    void setCylinderGauge(int progress) override {
        RunRecord::setCylinderGauge(progress);
        writes.push_back("cylinder " + std::to_string(progress));
    }
    void setIntensityCaption(const std::string& caption) override {
        RunRecord::setIntensityCaption(caption);
        writes.push_back("intensity " + caption);
    }
    void refreshIntensity() override { writes.push_back("refresh"); }
    void clearLog() override {
        // The test run's log only: the stops of every run stay recorded.
        log.clear();
        writes.push_back("clear");
    }
    void appendLog(const std::string& line) override {
        RunRecord::appendLog(line);
        writes.push_back("log " + line);
    }
    void setTitle(const std::string& text) override {
        RunRecord::setTitle(text);
        displaySteps.push_back(run_.model().stepsInStop());
        writes.push_back("title " + text);
    }

  private:
    const BrakeTestRun& run_;
};

}  // namespace welkor::testing_support
