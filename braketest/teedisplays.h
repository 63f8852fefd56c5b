/*
 * Every RunDisplays write reaches both targets with the same argument, the first target always
 * before the second, so a run that knows only one display drives two. The tee holds references and
 * owns neither target, so both must outlive it. A throw from the first target leaves the second
 * without that write. stopRequested is not overridden, so a run given the tee gets the base
 * answer, false, and neither target is asked.
 */
#pragma once
// Displays that pass every write of a brake test run on to two others in
// turn: a window's controls and a record of the run that outlives it.

#include "testrun.h"

namespace welkor {

class TeeDisplays : public RunDisplays {
  public:
    // Binds references only: nothing is copied, and each call goes to the objects as they are at
    // that moment.
    TeeDisplays(RunDisplays& first, RunDisplays& second) : first_(first), second_(second) {}

    void setButtonCaption(const std::string& caption) override {
        first_.setButtonCaption(caption);
        second_.setButtonCaption(caption);
    }
    void setButtonEnabled(bool enabled) override {
        first_.setButtonEnabled(enabled);
        second_.setButtonEnabled(enabled);
    }
    void setProgressMax(int max) override {
        first_.setProgressMax(max);
        second_.setProgressMax(max);
    }
    void setProgressPosition(int position) override {
        first_.setProgressPosition(position);
        second_.setProgressPosition(position);
    }
    void setOverallPosition(int position) override {
        first_.setOverallPosition(position);
        second_.setOverallPosition(position);
    }
    void setPipeGauge(int progress) override {
        first_.setPipeGauge(progress);
        second_.setPipeGauge(progress);
    }
    void setCylinderGauge(int progress) override {
        first_.setCylinderGauge(progress);
        second_.setCylinderGauge(progress);
    }
    void setIntensityCaption(const std::string& caption) override {
        first_.setIntensityCaption(caption);
        second_.setIntensityCaption(caption);
    }
    void refreshIntensity() override {
        first_.refreshIntensity();
        second_.refreshIntensity();
    }
    void clearLog() override {
        first_.clearLog();
        second_.clearLog();
    }
    void appendLog(const std::string& line) override {
        first_.appendLog(line);
        second_.appendLog(line);
    }
    void setTitle(const std::string& title) override {
        first_.setTitle(title);
        second_.setTitle(title);
    }
    // Both targets get the finished stop's figures, in the same order as every other write, after
    // its log line.
    void stopFinished(const StopRecord& stop) override {
        first_.stopFinished(stop);
        second_.stopFinished(stop);
    }

  private:
    RunDisplays& first_;
    RunDisplays& second_;
};

}  // namespace welkor
