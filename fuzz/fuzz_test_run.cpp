// A brake test run on any sheet, speed text and settings. It ends, either
// after its last stop or with one of the errors the user can meet; the
// button is restored either way; whatever it writes is well formed.
//
// The run itself has no limit on its work, so the displays end it with a
// private exception once a budget of model steps is spent. The progress and
// display tests pass at the same step numbers in every stop (the elapsed
// time always advances by the same single time step), within the first 1.4
// million steps never more than 2447 steps apart, so the budget is checked
// often enough.
//
// Input: see readSheetInput (options line, speed line, field texts).

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

#include "fuzzsupport.h"
#include "numberreader.h"
#include "testrun.h"
#include "version.h"

using namespace welkor;
using welkor::fuzzing::check;
using welkor::fuzzing::fail;

namespace {

constexpr long long kStepBudget = 250000;
constexpr long long kStopCost = 50;  // a stop's log line and displays, in steps

struct BudgetSpent {};

class CheckingDisplays : public RunDisplays {
  public:
    CheckingDisplays(const BrakeTestRun& run, char separator) : run_(run), separator_(separator) {}

    std::string caption = kTestCaption;
    bool enabled = true;

    void setButtonCaption(const std::string& c) override { caption = c; }
    void setButtonEnabled(bool e) override { enabled = e; }
    void setProgressMax(int max) override {
        check(max >= 0, "progress maximum below 0");
        max_ = max;
    }
    void setProgressPosition(int position) override {
        check(position >= 0 && position <= max_, "progress position outside 0.." +
                                                     std::to_string(max_) + ": " +
                                                     std::to_string(position));
        spend(run_.model().stepsInStop());
    }
    void setOverallPosition(int) override {}
    void setPipeGauge(int) override {}
    void setCylinderGauge(int) override {}
    void setIntensityCaption(const std::string& c) override {
        check(!c.empty() && c.back() == '%', "intensity caption " + c);
    }
    void refreshIntensity() override {}
    void clearLog() override {}
    void appendLog(const std::string& line) override {
        // Start speed, distance, time, tab-separated, each a number.
        std::size_t begin = 0;
        for (int field = 0; field < 3; ++field) {
            const std::size_t end = line.find('\t', begin);
            check((field < 2) == (end != std::string::npos), "log line fields: " + line);
            try {
                readNumber(line.substr(begin, end - begin), separator_);
            } catch (const ConversionError&) {
                fail("log line field does not read back: " + line);
            }
            begin = end + 1;
        }
    }
    void setTitle(const std::string& title) override {
        check(title.rfind(std::string(kProgramTitle) + "  t: ", 0) == 0, "title " + title);
        spend(run_.model().stepsInStop());
    }
    void stopFinished(const StopRecord& record) override {
        finishedSteps_ += record.steps + kStopCost;
        spend(0);
    }

  private:
    void spend(long long stepsInStop) {
        if (finishedSteps_ + stepsInStop > kStepBudget) {
            throw BudgetSpent{};
        }
    }

    const BrakeTestRun& run_;
    char separator_;
    int max_ = 100;
    long long finishedSteps_ = 0;
};

bool knownError(const WelkorError& e) {
    const std::type_info& type = typeid(e);
    return type == typeid(ConversionError) || type == typeid(FloatError) ||
           type == typeid(PropertyRangeError) || type == typeid(StopDoesNotEndError) ||
           type == typeid(SpeedRangeError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::SheetInput in = fuzzing::readSheetInput(data, size, true);
    TestPageValues page;
    page.speed = in.speed;
    page.sweep = in.sweep;
    page.clear = in.clear;
    BrakeTestRun run;
    CheckingDisplays displays(run, in.separator);
    try {
        run.run(in.sheet, page, displays, in.separator);
    } catch (const BudgetSpent&) {
    } catch (const WelkorError& e) {
        check(knownError(e),
              std::string("an error the user cannot meet: ") + typeid(e).name() + ": " + e.what());
        check(*e.what() != '\0', "an error without a message");
    } catch (const std::exception& e) {
        fail(std::string("not an error of the program: ") + typeid(e).name() + ": " + e.what());
    }
    check(displays.caption == kTestCaption && displays.enabled, "the button was not restored");
    return 0;
}
