#pragma once
// The stops of a sweep computed ahead of a brake test run on other threads.
// The stops of a sweep are independent of each other: each starts from the
// same set-up model and the same sheet, so a stop computed on its own model
// ends on the same figures as in the run. Each thread takes the next stop,
// runs it on its own model and copy of the sheet into displays that keep
// every write, and the run writes them again, stop by stop and in order, to
// its own displays.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "brakingmodel.h"
#include "sheet.h"
#include "testrun.h"

namespace welkor {

class StopsAhead {
  public:
    // Starts `threads` threads on the sweep whose start speeds stay within
    // `limitMs` (sweepLimitMs). Throws std::system_error when not even one
    // thread starts.
    StopsAhead(Extended limitMs, int threads, const VehicleSheet& sheet, char decimalSeparator);
    // Ends the threads after their current step check and waits for them.
    ~StopsAhead();

    StopsAhead(const StopsAhead&) = delete;
    StopsAhead& operator=(const StopsAhead&) = delete;

    // Waits for stop number `index` (from 0, starting at `startSpeedMs`),
    // writes to `displays` what it wrote, and leaves `stepper`'s model as
    // the stop left it. The displays are asked whether to stop where the
    // stop asked; when they end the run there, the state display of that
    // step is written and the result is false. A stop that failed writes
    // what it wrote before its error, then throws that error.
    bool replay(std::size_t index, float startSpeedMs, StopStepper& stepper,
                const VehicleSheet& sheet, RunDisplays& displays);

  private:
    // A display write, or a question whether to stop with the model as it
    // stood at that step.
    using Write = std::variant<std::function<void(RunDisplays&)>, BrakingModel>;
    struct ComputedStop {
        float startSpeedMs = 0;
        std::vector<Write> writes;
        BrakingModel model;  // as the stop left it
        std::exception_ptr error;
    };
    class KeptWrites;

    void work();

    const SheetValues sheet_;
    const char separator_;
    const Extended limitMs_;

    std::mutex mutex_;
    std::condition_variable computed_;
    std::size_t nextIndex_ = 0;  // the next stop to be taken
    float nextSpeedMs_ = 0;
    std::size_t endIndex_;                 // no stop from here on is needed: one before failed
    std::atomic<bool> cancelled_ = false;  // the run needs no more stops
    std::map<std::size_t, ComputedStop> done_;
    std::vector<std::thread> threads_;
};

}  // namespace welkor
