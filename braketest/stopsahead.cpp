/*
 * Computes the stops of a sweep on worker threads and hands them back to the run in order. Each
 * worker claims the next index and start speed under the mutex and runs that stop on its own model
 * into KeptWrites. KeptWrites records every display write, plus a model copy at each question
 * whether to stop; the finished stop then goes into a ring of slots. replay() takes stop i from
 * slot i % size, frees that slot so workers can go on, and repeats the recorded writes on the
 * run's displays. A failed stop caps the indices still needed; a stop that was not kept is run
 * again on the run's thread.
 */
#include "stopsahead.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace welkor {

// Displays that keep every write of a stop. The question whether to stop
// keeps the model of that step and is answered yes when the run no longer
// needs the stop or the stop has written too much to keep.
class StopsAhead::KeptWrites final : public RunDisplays {
  public:
    KeptWrites(ComputedStop& stop, const BrakingModel& model, const std::atomic<bool>& cancelled,
               std::size_t mostWrites)
        : stop_(stop), model_(model), cancelled_(cancelled), mostWrites_(mostWrites) {}

    bool cutShort() const { return cutShort_; }

    void setButtonCaption(const std::string& caption) override {
        keep(Write::Kind::ButtonCaption, 0, caption);
    }
    void setButtonEnabled(bool enabled) override {
        keep(Write::Kind::ButtonEnabled, enabled ? 1 : 0);
    }
    void setProgressMax(int max) override { keep(Write::Kind::ProgressMax, max); }
    void setProgressPosition(int position) override {
        keep(Write::Kind::ProgressPosition, position);
    }
    void setOverallPosition(int position) override { keep(Write::Kind::OverallPosition, position); }
    void setPipeGauge(int progress) override { keep(Write::Kind::PipeGauge, progress); }
    void setCylinderGauge(int progress) override { keep(Write::Kind::CylinderGauge, progress); }
    void setIntensityCaption(const std::string& caption) override {
        keep(Write::Kind::IntensityCaption, 0, caption);
    }
    void refreshIntensity() override { keep(Write::Kind::RefreshIntensity, 0); }
    void clearLog() override { keep(Write::Kind::ClearLog, 0); }
    void appendLog(const std::string& line) override { keep(Write::Kind::AppendLog, 0, line); }
    void setTitle(const std::string& title) override { keep(Write::Kind::Title, 0, title); }
    // Within a stop, no stop may be reported finished; such a call throws a logic error, which the
    // worker keeps as the stop's error unless the stop was cut short.
    void stopFinished(const StopRecord&) override {
        throw std::logic_error("a stop reported as finished within the stop");
    }
    bool stopRequested() override {
        // The question's value is the index its model copy gets in questionModels, so replay can
        // fetch the model of that step.
        keep(Write::Kind::Question, static_cast<int>(stop_.questionModels.size()));
        stop_.questionModels.push_back(model_);
        // Once true, this stays true. The write count is checked only here, so a stop may exceed
        // mostWrites by the writes of the steps before its next question.
        cutShort_ = cutShort_ || cancelled_ || stop_.writes.size() > mostWrites_;
        return cutShort_;
    }

  private:
    void keep(Write::Kind kind, int value, const std::string& text = {}) {
        stop_.writes.push_back({kind, value, text});
    }

    ComputedStop& stop_;
    const BrakingModel& model_;
    const std::atomic<bool>& cancelled_;
    const std::size_t mostWrites_;
    bool cutShort_ = false;
};

// Two slots per thread, and at least two even when threads is 0 or less; endIndex_ starts at the
// largest size_t, meaning no stop has failed.
StopsAhead::StopsAhead(Extended limitMs, int threads, const VehicleSheet& sheet,
                       char decimalSeparator, std::size_t mostKeptWrites)
    : sheet_(sheetValuesOf(sheet)),
      separator_(decimalSeparator),
      limitMs_(limitMs),
      mostKeptWrites_(mostKeptWrites),
      endIndex_(std::numeric_limits<std::size_t>::max()),
      slots_(2 * static_cast<std::size_t>(std::max(threads, 1))) {
    threads_.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (...) {
            // A failed thread start is fatal only when no thread is running yet; otherwise the
            // started threads share all the stops.
            if (threads_.empty()) {
                throw;
            }
            break;  // the threads that did start take all the stops
        }
    }
}

StopsAhead::~StopsAhead() {
    {
        // cancelled_ is set under the mutex, so a worker between its predicate check and its wait
        // cannot miss the wakeup; running stops see it at their next question.
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    room_.notify_all();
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
        // A setup error is kept and thrown as the error of this thread's first stop, so it ends
        // the run in index order like any other stop error.
        model.setUp();
        model.readFixedQuantities(sheet_, separator_);
    } catch (...) {
        setUpError = std::current_exception();
    }
    for (;;) {
        ComputedStop stop;
        {
            std::unique_lock lock(mutex_);
            // Example: with 2 threads there are 4 slots, so when writtenUpTo_ is 3, stops up to 6
            // may be taken and stop 7 waits until stop 3 is replayed. The negated comparison also
            // ends the sweep at a NaN speed.
            room_.wait(lock, [&] {
                return cancelled_ || nextIndex_ >= endIndex_ || !(limitMs_ >= nextSpeedMs_) ||
                       nextIndex_ < writtenUpTo_ + slots_.size();
            });
            if (cancelled_ || nextIndex_ >= endIndex_ || !(limitMs_ >= nextSpeedMs_)) {
                return;
            }
            stop.index = nextIndex_++;
            stop.startSpeedMs = nextSpeedMs_;
            nextSpeedMs_ = nextSweepSpeedMs(nextSpeedMs_);
        }
        KeptWrites writes(stop, model, cancelled_, mostKeptWrites_);
        try {
            if (setUpError) {
                std::rethrow_exception(setUpError);
            }
            stepper.runStop(sheet_, separator_, stop.startSpeedMs, writes);
        } catch (const std::bad_alloc&) {
            // Running out of memory is not a stop error: the stop is dropped, and the run's thread
            // computes it again.
            stop.kept = false;
            // The table of due steps may have lost a step it was adding.
            stepper.resetDueSteps();
        } catch (...) {
            stop.error = std::current_exception();
        }
        // A stop that is not kept holds only its index, start speed and model; its error is
        // discarded too, since replay runs such a stop again.
        if (writes.cutShort() || !stop.kept) {
            // The run's thread runs the stop itself, if it still needs it.
            stop.kept = false;
            stop.error = nullptr;
            stop.writes = {};
            stop.questionModels = {};
        }
        stop.model = model;
        const bool failed = stop.error != nullptr;
        {
            const std::lock_guard lock(mutex_);
            if (failed) {
                // The run ends with this stop's error; later stops are not
                // needed.
                endIndex_ = std::min(endIndex_, stop.index + 1);
            }
            // The slot is free: this index was only taken once the stop sharing the slot had been
            // replayed and its slot reset.
            slots_[stop.index % slots_.size()].emplace(std::move(stop));
        }
        computed_.notify_all();
        room_.notify_all();  // threads waiting for a stop beyond the end go
        if (failed) {
            return;  // the model is left as the error left it
        }
    }
}

bool StopsAhead::replay(std::size_t index, float startSpeedMs, StopStepper& stepper,
                        const VehicleSheet& sheet, RunDisplays& displays) {
    std::optional<ComputedStop> stop;
    {
        std::unique_lock lock(mutex_);
        std::optional<ComputedStop>& slot = slots_[index % slots_.size()];
        // The wait also ends when the stop can never arrive: at or beyond a failed stop, or past
        // the sweep's last start speed.
        computed_.wait(lock, [&] {
            return (slot && slot->index == index) || index >= endIndex_ ||
                   (index >= nextIndex_ && !(limitMs_ >= nextSpeedMs_));
        });
        if (!slot || slot->index != index) {
            throw std::logic_error("a sweep asked for a stop beyond its last");
        }
        // Emptying the slot and advancing writtenUpTo_ lets a waiting worker take the next stop
        // that uses this slot.
        stop = std::move(slot);
        slot.reset();
        writtenUpTo_ = index + 1;
    }
    room_.notify_all();
    if (stop->startSpeedMs != startSpeedMs) {
        throw std::logic_error("a stop computed ahead started from another speed");
    }
    // An unkept stop has no writes; it runs here, writing straight to the run's displays.
    if (!stop->kept) {
        return stepper.runStop(sheet, separator_, startSpeedMs, displays);
    }
    // Writes repeat in recorded order, and each recorded question is asked of the run's displays
    // at the same point.
    for (const Write& write : stop->writes) {
        if (write.kind != Write::Kind::Question) {
            writeAgain(write, displays);
        } else if (displays.stopRequested()) {
            // On a yes, the model copied at that question replaces the run's model, first taking
            // block force and friction from it if the stop had taken no step.
            BrakingModel& model = stop->questionModels.at(static_cast<std::size_t>(write.value));
            model.carryOverFrom(stepper.model());
            stepper.model() = model;
            stepper.stateDisplay(sheet, displays, separator_);
            return false;
        }
    }
    // Carrying over from the run's model leaves the state a single-thread run would hold when the
    // stop took no step.
    stop->model.carryOverFrom(stepper.model());
    stepper.model() = stop->model;
    // The error is thrown only after every write recorded before it has been repeated.
    if (stop->error) {
        std::rethrow_exception(stop->error);
    }
    return true;
}

void StopsAhead::writeAgain(const Write& write, RunDisplays& displays) {
    using Kind = Write::Kind;
    switch (write.kind) {
        case Kind::ButtonCaption:
            displays.setButtonCaption(write.text);
            break;
        case Kind::ButtonEnabled:
            displays.setButtonEnabled(write.value != 0);
            break;
        case Kind::ProgressMax:
            displays.setProgressMax(write.value);
            break;
        case Kind::ProgressPosition:
            displays.setProgressPosition(write.value);
            break;
        case Kind::OverallPosition:
            displays.setOverallPosition(write.value);
            break;
        case Kind::PipeGauge:
            displays.setPipeGauge(write.value);
            break;
        case Kind::CylinderGauge:
            displays.setCylinderGauge(write.value);
            break;
        case Kind::IntensityCaption:
            displays.setIntensityCaption(write.text);
            break;
        case Kind::RefreshIntensity:
            displays.refreshIntensity();
            break;
        case Kind::ClearLog:
            displays.clearLog();
            break;
        case Kind::AppendLog:
            displays.appendLog(write.text);
            break;
        case Kind::Title:
            displays.setTitle(write.text);
            break;
        case Kind::Question:
            break;  // asked by the caller
    }
}

}  // namespace welkor
