#pragma once
// The one test listener of a brake test run: every event in order as a
// short text with its figures, the steps of the progress moves and state
// displays, and the plain values a RunRecord keeps.

#include <string>
#include <vector>

#include "runrecord.h"
#include "statusline.h"
#include "stoplog.h"
#include "testrun.h"

namespace welkor::testing_support {

class RunEvents : public RunRecord {
  public:
    // Answers yes to the question whether to stop at this question
    // (counted from 1; 0: never).
    explicit RunEvents(char separator = ',', int stopAtQuestion = 0)
        : separator_(separator), stopAt_(stopAtQuestion) {}

    // "run started", "progress 0", "scale 100", "clear", "stop 0",
    // "progress 74", "title …", "pipe 0", "cylinder 380", "intensity 62%",
    // "log 100,00\t648,92\t40,22", "overall 100", "asked", "ended completed".
    std::vector<std::string> events;
    // Steps within the stop of the progress moves past step 0, with their
    // positions; of the state displays; the scale of each stop and the
    // percentage after it.
    std::vector<long long> progressSteps;
    std::vector<int> progressPositions;
    std::vector<long long> displaySteps;
    std::vector<int> scales;
    std::vector<int> overallPerStop;
    // The step of the stop at which each question came.
    std::vector<long long> askedAtSteps;

    // Events without the progress moves past 0 (the progress steps and
    // positions tell those).
    std::vector<std::string> eventsBesideProgress() const {
        std::vector<std::string> others;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (!isMove_[i]) {
                others.push_back(events[i]);
            }
        }
        return others;
    }

    void runStarted() override {
        RunRecord::runStarted();
        add("run started");
    }
    void progressRestarted() override {
        RunRecord::progressRestarted();
        add("progress 0");
    }
    void progressScaled(int wholeKmh) override {
        RunRecord::progressScaled(wholeKmh);
        scales.push_back(wholeKmh);
        add("scale " + std::to_string(wholeKmh));
    }
    void logCleared() override {
        RunRecord::logCleared();
        add("clear");
    }
    void stopStarted(std::size_t index, float startSpeedMs) override {
        RunRecord::stopStarted(index, startSpeedMs);
        add("stop " + std::to_string(index));
    }
    void progressMoved(int lostKmh, long long step) override {
        RunRecord::progressMoved(lostKmh, step);
        progressSteps.push_back(step);
        progressPositions.push_back(lostKmh);
        add("progress " + std::to_string(lostKmh), true);
    }
    void stateShown(const StateFrame& frame) override {
        RunRecord::stateShown(frame);
        displaySteps.push_back(frame.step);
        add("title " + statusLine(frame.state, separator_));
        if (frame.pipeGauge) {
            add("pipe " + std::to_string(*frame.pipeGauge));
        }
        if (frame.cylinderGauge) {
            add("cylinder " + std::to_string(*frame.cylinderGauge));
        }
        if (frame.intensityPercent) {
            add("intensity " + welkor::intensityText(*frame.intensityPercent, separator_));
        }
    }
    void stopFinished(const StopRecord& stop) override {
        RunRecord::stopFinished(stop);
        add("log " + stopLogLine(stop, separator_));
    }
    void runProgressed(int percent) override {
        RunRecord::runProgressed(percent);
        overallPerStop.push_back(percent);
        add("overall " + std::to_string(percent));
    }
    bool stopRequested(long long step) override {
        add("asked");
        askedAtSteps.push_back(step);
        return static_cast<int>(askedAtSteps.size()) == stopAt_;
    }
    void runEnded(const RunEnd& runEnd) override {
        RunRecord::runEnded(runEnd);
        static const char* const outcomes[] = {"completed", "stopped", "failed"};
        add(std::string("ended ") + outcomes[static_cast<int>(runEnd.outcome)]);
    }

  private:
    void add(std::string event, bool move = false) {
        events.push_back(std::move(event));
        isMove_.push_back(move);
    }

    char separator_;
    int stopAt_;
    std::vector<bool> isMove_;
};

}  // namespace welkor::testing_support
