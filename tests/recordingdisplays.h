#pragma once
// A test double for a brake test run: displays that record every write in
// order, with the model step at which it happened.

#include <string>
#include <vector>

#include "testrun.h"

namespace welkor::testing_support {

class RecordingDisplays : public RunDisplays {
  public:
    explicit RecordingDisplays(const BrakeTestRun& run) : run_(run) {}

    // Every write as "name value", in order.
    std::vector<std::string> writes;
    // Steps (within the stop) at which ProgressBar1.Position moved during a
    // stop, with the positions, and the steps of the state displays.
    std::vector<long long> progressSteps;
    std::vector<int> progressPositions;
    std::vector<long long> displaySteps;
    std::vector<std::string> log;
    std::vector<StopRecord> stops;
    std::vector<int> maxPerStop;
    std::vector<int> overallPerStop;

    std::string buttonCaption = "Test";
    bool buttonEnabled = true;
    int progressMax = 100, progressPosition = 0, overall = 0;
    int pipeGauge = 500, cylinderGauge = 0;
    std::string intensity = "0%";
    std::string title;

    void setButtonCaption(const std::string& caption) override {
        buttonCaption = caption;
        writes.push_back("caption " + caption);
    }
    void setButtonEnabled(bool enabled) override {
        buttonEnabled = enabled;
        writes.push_back(std::string("enabled ") + (enabled ? "1" : "0"));
    }
    void setProgressMax(int max) override {
        progressMax = max;
        maxPerStop.push_back(max);
        writes.push_back("max " + std::to_string(max));
    }
    void setProgressPosition(int position) override {
        progressPosition = position;
        if (run_.model().stepsInStop() > 0) {
            progressSteps.push_back(run_.model().stepsInStop());
            progressPositions.push_back(position);
        }
        writes.push_back("position " + std::to_string(position));
    }
    void setOverallPosition(int position) override {
        overall = position;
        overallPerStop.push_back(position);
        writes.push_back("overall " + std::to_string(position));
    }
    void setPipeGauge(int progress) override {
        pipeGauge = progress;
        writes.push_back("pipe " + std::to_string(progress));
    }
    void setCylinderGauge(int progress) override {
        cylinderGauge = progress;
        writes.push_back("cylinder " + std::to_string(progress));
    }
    void setIntensityCaption(const std::string& caption) override {
        intensity = caption;
        writes.push_back("intensity " + caption);
    }
    void refreshIntensity() override { writes.push_back("refresh"); }
    void clearLog() override {
        log.clear();
        writes.push_back("clear");
    }
    void appendLog(const std::string& line) override {
        log.push_back(line);
        writes.push_back("log " + line);
    }
    void setTitle(const std::string& text) override {
        title = text;
        displaySteps.push_back(run_.model().stepsInStop());
        writes.push_back("title " + text);
    }
    void stopFinished(const StopRecord& record) override { stops.push_back(record); }

  private:
    const BrakeTestRun& run_;
};

}  // namespace welkor::testing_support
