#include "stopsahead.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace welkor {

// Displays that keep every write of a stop, and answer the question whether
// to stop with whether the run no longer needs the stops.
class StopsAhead::KeptWrites final : public RunDisplays {
  public:
    KeptWrites(std::vector<Write>& writes, const BrakingModel& model,
               const std::atomic<bool>& cancelled)
        : writes_(writes), model_(model), cancelled_(cancelled) {}

    void setButtonCaption(const std::string& caption) override {
        keep([caption](RunDisplays& d) { d.setButtonCaption(caption); });
    }
    void setButtonEnabled(bool enabled) override {
        keep([enabled](RunDisplays& d) { d.setButtonEnabled(enabled); });
    }
    void setProgressMax(int max) override {
        keep([max](RunDisplays& d) { d.setProgressMax(max); });
    }
    void setProgressPosition(int position) override {
        keep([position](RunDisplays& d) { d.setProgressPosition(position); });
    }
    void setOverallPosition(int position) override {
        keep([position](RunDisplays& d) { d.setOverallPosition(position); });
    }
    void setPipeGauge(int progress) override {
        keep([progress](RunDisplays& d) { d.setPipeGauge(progress); });
    }
    void setCylinderGauge(int progress) override {
        keep([progress](RunDisplays& d) { d.setCylinderGauge(progress); });
    }
    void setIntensityCaption(const std::string& caption) override {
        keep([caption](RunDisplays& d) { d.setIntensityCaption(caption); });
    }
    void refreshIntensity() override {
        keep([](RunDisplays& d) { d.refreshIntensity(); });
    }
    void clearLog() override {
        keep([](RunDisplays& d) { d.clearLog(); });
    }
    void appendLog(const std::string& line) override {
        keep([line](RunDisplays& d) { d.appendLog(line); });
    }
    void setTitle(const std::string& title) override {
        keep([title](RunDisplays& d) { d.setTitle(title); });
    }
    void stopFinished(const StopRecord& record) override {
        keep([record](RunDisplays& d) { d.stopFinished(record); });
    }
    bool stopRequested() override {
        writes_.emplace_back(model_);
        return cancelled_;
    }

  private:
    void keep(std::function<void(RunDisplays&)> write) { writes_.emplace_back(std::move(write)); }

    std::vector<Write>& writes_;
    const BrakingModel& model_;
    const std::atomic<bool>& cancelled_;
};

StopsAhead::StopsAhead(Extended limitMs, int threads, const VehicleSheet& sheet,
                       char decimalSeparator)
    : sheet_(sheetValuesOf(sheet)),
      separator_(decimalSeparator),
      limitMs_(limitMs),
      endIndex_(std::numeric_limits<std::size_t>::max()) {
    try {
        for (int t = 0; t < threads; ++t) {
            threads_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        if (threads_.empty()) {
            throw;
        }
        // The threads that did start take all the stops.
    }
}

StopsAhead::~StopsAhead() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void StopsAhead::work() {
    // A model set up as the run sets up its own; the run has read the same
    // fixed quantities from the same texts before any stop.
    StopStepper stepper;
    BrakingModel& model = stepper.model();
    std::exception_ptr setUpError;
    try {
        model.setUp();
        model.readFixedQuantities(sheet_, separator_);
    } catch (...) {
        setUpError = std::current_exception();
    }
    for (;;) {
        ComputedStop stop;
        std::size_t index = 0;
        {
            const std::lock_guard lock(mutex_);
            if (cancelled_ || nextIndex_ >= endIndex_ || !(limitMs_ >= nextSpeedMs_)) {
                return;
            }
            index = nextIndex_++;
            stop.startSpeedMs = nextSpeedMs_;
            nextSpeedMs_ = nextSweepSpeedMs(nextSpeedMs_);
        }
        KeptWrites writes(stop.writes, model, cancelled_);
        try {
            if (setUpError) {
                std::rethrow_exception(setUpError);
            }
            stepper.runStop(sheet_, separator_, stop.startSpeedMs, writes);
        } catch (...) {
            stop.error = std::current_exception();
        }
        stop.model = model;
        const bool failed = stop.error != nullptr;
        {
            const std::lock_guard lock(mutex_);
            done_.emplace(index, std::move(stop));
            if (failed) {
                // The run ends with this stop's error; later stops are not
                // needed.
                endIndex_ = std::min(endIndex_, index + 1);
            }
        }
        computed_.notify_all();
        if (failed) {
            return;  // the model is left as the error left it
        }
    }
}

bool StopsAhead::replay(std::size_t index, float startSpeedMs, StopStepper& stepper,
                        const VehicleSheet& sheet, RunDisplays& displays) {
    ComputedStop stop;
    {
        std::unique_lock lock(mutex_);
        computed_.wait(lock, [&] {
            return done_.count(index) != 0 || index >= endIndex_ ||
                   (index >= nextIndex_ && !(limitMs_ >= nextSpeedMs_));
        });
        const auto found = done_.find(index);
        if (found == done_.end()) {
            throw std::logic_error("a sweep asked for a stop beyond its last");
        }
        stop = std::move(found->second);
        done_.erase(found);
    }
    if (stop.startSpeedMs != startSpeedMs) {
        throw std::logic_error("a stop computed ahead started from another speed");
    }
    for (Write& write : stop.writes) {
        if (auto* call = std::get_if<std::function<void(RunDisplays&)>>(&write)) {
            (*call)(displays);
        } else if (displays.stopRequested()) {
            stepper.model() = std::get<BrakingModel>(write);
            stepper.stateDisplay(sheet, displays, separator_);
            return false;
        }
    }
    stepper.model() = stop.model;
    if (stop.error) {
        std::rethrow_exception(stop.error);
    }
    return true;
}

}  // namespace welkor
