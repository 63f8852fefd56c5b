#pragma once
// The stops of a sweep computed ahead of a brake test run on other threads.
// A stop's figures depend only on the sheet and its start speed: it starts
// from distance and time 0, full brake pipe and empty cylinder. Only the
// block force and the friction coefficient carry over from the stop before
// until the first step, and they are taken over when the stop is written
// again. Each thread takes the next stop, runs it on its own model and copy
// of the sheet into displays that keep every write, and the run writes them
// again, stop by stop and in order, to its own displays.
//
// The threads keep at most two stops each ahead of the one the run is
// writing. A stop with more writes than is reasonable to keep (every step
// shows once a stop's time no longer advances) is left to the run's own
// thread, which then writes its displays as it goes, as on one thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brakingmodel.h"
#include "sheet.h"
#include "testrun.h"

namespace welkor {

class StopsAhead {
  public:
    // Writes of one stop beyond which it is left to the run's thread, looked
    // at with each question whether to stop, so a stop may keep the writes
    // of up to kStopCheckSteps steps more. A stop from 3000 km/h writes about
    // 1 100 times; a stop whose time has stopped advancing writes at every
    // step.
    static constexpr std::size_t kMostKeptWrites = std::size_t{1} << 16;

    // Starts `threads` (at least 1) threads on the sweep whose start speeds
    // stay within `limitMs` (sweepLimitMs). Throws std::system_error or
    // std::bad_alloc when not even one thread starts.
    StopsAhead(Extended limitMs, int threads, const VehicleSheet& sheet, char decimalSeparator,
               std::size_t mostKeptWrites = kMostKeptWrites);
    // Ends the threads (each at its next question whether to stop, at most
    // kStopCheckSteps steps on) and waits for them.
    ~StopsAhead();

    StopsAhead(const StopsAhead&) = delete;
    StopsAhead& operator=(const StopsAhead&) = delete;

    // Waits for stop number `index` (from 0, starting at `startSpeedMs`),
    // writes to `displays` what it wrote, and leaves `stepper`'s model as
    // the stop left it; `stepper`'s model must be as the stop before left
    // it. The displays are asked whether to stop where the stop asked; when
    // they end the run there, the state display of that step is written and
    // the result is false. A stop that failed writes what it wrote before
    // its error, then throws that error. A stop that was not kept is run
    // here, on `stepper`.
    bool replay(std::size_t index, float startSpeedMs, StopStepper& stepper,
                const VehicleSheet& sheet, RunDisplays& displays);

  private:
    // One write to the displays, or a question whether to stop.
    struct Write {
        enum class Kind : std::uint8_t {
            ButtonCaption,
            ButtonEnabled,
            ProgressMax,
            ProgressPosition,
            OverallPosition,
            PipeGauge,
            CylinderGauge,
            IntensityCaption,
            RefreshIntensity,
            ClearLog,
            AppendLog,
            Title,
            Question,  // value: the index of the model of that step
        };
        Kind kind;
        int value = 0;
        std::string text;
    };
    struct ComputedStop {
        std::size_t index = 0;
        float startSpeedMs = 0;
        // False when the stop was cut short: the run no longer needed it, or
        // it wrote too much to keep, or memory ran out.
        bool kept = true;
        std::vector<Write> writes;
        std::vector<BrakingModel> questionModels;
        BrakingModel model;  // as the stop left it
        std::exception_ptr error;
    };
    class KeptWrites;

    void work();
    static void writeAgain(const Write& write, RunDisplays& displays);

    const SheetValues sheet_;
    const char separator_;
    const Extended limitMs_;
    const std::size_t mostKeptWrites_;

    std::mutex mutex_;
    std::condition_variable computed_;  // a stop was put into its slot
    std::condition_variable room_;      // a slot was emptied, or the run ends
    std::size_t nextIndex_ = 0;         // the next stop to be taken
    float nextSpeedMs_ = 0;
    std::size_t endIndex_;                 // no stop from here on is needed: one before failed
    std::size_t writtenUpTo_ = 0;          // the stops before this one are written
    std::atomic<bool> cancelled_ = false;  // the run needs no more stops
    // Stop i waits in slot i % size until it is written; a thread takes a
    // stop only when its slot is free.
    std::vector<std::optional<ComputedStop>> slots_;
    std::vector<std::thread> threads_;
};

}  // namespace welkor
