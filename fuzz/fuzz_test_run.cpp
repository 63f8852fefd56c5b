// A brake test run on any sheet, speed text and settings. It ends, either
// after its last stop, stopped, or with one of the errors the user can meet;
// the listener hears runEnded once, last; whatever it is told is well
// formed.
//
// The run itself has no limit on its work, so the listener stops it once a
// budget of model steps is spent: it is asked every 4096 steps of a stop and
// after each stop.
//
// Input: see readSheetInput (options line, speed line, field texts).

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

#include "fuzzsupport.h"
#include "numberreader.h"
#include "runinputs.h"
#include "runrecord.h"
#include "sheetnumbers.h"
#include "statusline.h"
#include "stoplog.h"
#include "testrun.h"
#include "version.h"

using namespace welkor;
using welkor::fuzzing::check;
using welkor::fuzzing::fail;

namespace {

constexpr long long kStepBudget = 250000;
constexpr long long kStopCost = 50;  // a stop's log line and displays, in steps

class CheckingListener : public RunListener {
  public:
    explicit CheckingListener(char separator) : separator_(separator) {}

    int started = 0;
    int ended = 0;
    std::optional<RunEnd> end;

    void runStarted() override {
        check(started == 0 && ended == 0, "a run started twice");
        ++started;
    }
    // The speed lost may be below 0 (a vehicle outside the model's range
    // may speed up before it stops) or, at a last step that overshoots
    // standstill, above the scale; the window shows the nearer end.
    void progressScaled(int wholeKmh) override { check(wholeKmh >= 0, "progress scale below 0"); }
    void stateShown(const StateFrame& frame) override {
        const std::string title = statusLine(frame.state, separator_);
        check(title.rfind(std::string(kProgramTitle) + "  t: ", 0) == 0, "title " + title);
        check(frame.pipeGauge || !frame.cylinderGauge, "a cylinder gauge without a pipe gauge");
        if (frame.intensityPercent) {
            const std::string text = intensityText(*frame.intensityPercent, separator_);
            check(!text.empty() && text.back() == '%', "intensity " + text);
        }
    }
    void stopFinished(const StopRecord& stop) override {
        // Start speed, distance, time, tab-separated, each a number.
        const std::string line = stopLogLine(stop, separator_);
        std::size_t begin = 0;
        for (int field = 0; field < 3; ++field) {
            const std::size_t endAt = line.find('\t', begin);
            check((field < 2) == (endAt != std::string::npos), "log line fields: " + line);
            try {
                readNumber(line.substr(begin, endAt - begin), separator_);
            } catch (const WelkorError&) {
                fail("log line field does not read back: " + line);
            }
            begin = endAt + 1;
        }
        finishedSteps_ += stop.steps + kStopCost;
    }
    bool stopRequested(long long step) override { return finishedSteps_ + step > kStepBudget; }
    void runEnded(const RunEnd& runEnd) override {
        check(started == 1 && ended == 0, "a run ended without its start, or twice");
        ++ended;
        end = runEnd;
    }

  private:
    char separator_;
    long long finishedSteps_ = 0;
};

bool knownError(const WelkorError& e) {
    switch (e.kind()) {
        case ErrorKind::Conversion:
        case ErrorKind::InvalidOperation:
        case ErrorKind::DivisionByZero:
        case ErrorKind::Overflow:
        case ErrorKind::SpeedBelowScale:
        case ErrorKind::SpeedRange:
        case ErrorKind::StopDoesNotEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::SheetInput in = fuzzing::readSheetInput(data, size, true);
    TestPageValues page;
    page.speed = in.speed;
    page.sweep = in.sweep;
    page.clear = in.clear;
    CheckingListener listener(in.separator);
    try {
        const RunEnd end = runBrakeTest(
            readRunInputs(readSheetNumbers(in.sheet, in.separator), page, in.separator), listener);
        check((end.outcome == RunOutcome::Failed) == end.error.has_value(),
              "an outcome that disagrees with its error");
        if (end.error) {
            check(knownError(*end.error),
                  std::string("an error the user cannot meet: ") + end.error->what());
            check(*end.error->what() != '\0', "an error without a message");
        }
    } catch (const std::exception& e) {
        fail(std::string("not an error of the program: ") + typeid(e).name() + ": " + e.what());
    }
    check(listener.ended == 1, "the run did not end once");
    return 0;
}
