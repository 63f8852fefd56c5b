#pragma once
// The displays of a brake test run held as plain values: what the window
// would show after the run (log, stops, title, gauges, intensity, progress
// bars, button), starting as it shows them before any run. For the
// command-line tool, the charts and reports, the tests, the fuzzers and the
// benchmarks.

#include <functional>
#include <string>
#include <vector>

#include "testrun.h"

namespace welkor {

class RunRecord : public RunDisplays {
  public:
    explicit RunRecord(char decimalSeparator);

    std::vector<std::string> log;   // one line per stop, as the results log holds it
    std::vector<StopRecord> stops;  // the same stops, unrounded
    std::string title;
    int pipeGauge = 500;
    int cylinderGauge = 0;
    std::string intensity = "0%";
    int progressMax = 100;
    int progressPosition = 0;
    int overall = 0;
    std::string buttonCaption = kTestCaption;
    bool buttonEnabled = true;

    // Called with each log line as the run appends it (a long sweep can show
    // its lines as they come); may be empty.
    std::function<void(const std::string&)> onLogLine;

    void setButtonCaption(const std::string& caption) override { buttonCaption = caption; }
    void setButtonEnabled(bool enabled) override { buttonEnabled = enabled; }
    void setProgressMax(int max) override { progressMax = max; }
    void setProgressPosition(int position) override { progressPosition = position; }
    void setOverallPosition(int position) override { overall = position; }
    void setPipeGauge(int progress) override { pipeGauge = progress; }
    void setCylinderGauge(int progress) override { cylinderGauge = progress; }
    void setIntensityCaption(const std::string& caption) override { intensity = caption; }
    void refreshIntensity() override {}
    void clearLog() override;
    void appendLog(const std::string& line) override;
    void setTitle(const std::string& text) override { title = text; }
    void stopFinished(const StopRecord& record) override { stops.push_back(record); }
};

}  // namespace welkor
