// A brake test run started by the Test button: what it shows, that it shows
// each display at once without returning to the event loop, and how an error
// ends it.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "errorbox.h"
#include "needlegauge.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using TestButton = WindowTest;

// With the sheet and the test page as the fixture leaves them, one press runs a single stop at 100
// km/h. The title, both gauges, the intensity label and the single log line (speed, distance,
// time) show its result.
TEST_F(TestButton, ShowsTheReferenceStopFrom100KmH) {
    click("Button1");
    EXPECT_EQ(text(form->windowTitle()),
              "Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80");
    EXPECT_EQ(gauge(*form, "CGauge1")->progress(), 0);
    EXPECT_EQ(gauge(*form, "CGauge2")->progress(), 380);
    EXPECT_EQ(text(label("Label18")->text()), "62%");
    EXPECT_EQ(logLines(*form), (Strings{"100,00\t648,92\t40,22"}));
    EXPECT_EQ(progressBar(*form, "ProgressBar1")->maximum(), 100);
    EXPECT_EQ(progressBar(*form, "ProgressBar1")->value(), 74);
    EXPECT_EQ(progressBar(*form, "ProgressBar2")->value(), 100);
    // The run has ended, so the button is back to "Test" and enabled.
    EXPECT_EQ(text(button("Button1")->text()), "Test");
    EXPECT_TRUE(button("Button1")->isEnabled());
}

// A sweep to 10 km/h logs three stops, the first one at standstill. With CheckBox2 (clear)
// unchecked, the next single run appends its line, which gives 4 lines, instead of replacing the
// earlier ones.
TEST_F(TestButton, ASweepLogsOneLinePerStopAndKeepsEarlierLinesWhenNotClearing) {
    checkBox("CheckBox1")->setChecked(true);
    edit("Edit2")->setText(qs("10"));
    click("Button1");
    ASSERT_EQ(logLines(*form).size(), 3u);
    EXPECT_EQ(logLines(*form).front(), "0,00\t0,00\t0,00");

    checkBox("CheckBox2")->setChecked(false);
    checkBox("CheckBox1")->setChecked(false);
    edit("Edit2")->setText(qs("100"));
    click("Button1");
    ASSERT_EQ(logLines(*form).size(), 4u);
    EXPECT_EQ(logLines(*form).back(), "100,00\t648,92\t40,22");
}

// "4,7" km/h in a sweep: the last stop at 5 km/h is 106 % of the entered
// speed; the bar shows its end.
TEST_F(TestButton, AProgressBeyondTheBarsEndShowsTheEnd) {
    checkBox("CheckBox1")->setChecked(true);
    edit("Edit2")->setText(qs("4,7"));
    click("Button1");
    EXPECT_EQ(progressBar(*form, "ProgressBar2")->value(), 100);
    EXPECT_EQ(logLines(*form).back().substr(0, 5), "5,00\t");
}

// A sweep to 1 km/h makes only the stop at standstill, whose progress bar
// maximum is 0: the bar shows empty, not a busy indicator.
TEST_F(TestButton, AStopAtStandstillLeavesAnEmptyProgressBar) {
    // QProgressBar shows a busy indicator when minimum equals maximum, so the test checks that the
    // range stays non-empty as well as that the value is 0.
    checkBox("CheckBox1")->setChecked(true);
    edit("Edit2")->setText(qs("1"));
    click("Button1");
    EXPECT_EQ(logLines(*form), (Strings{"0,00\t0,00\t0,00"}));
    const QProgressBar* bar = progressBar(*form, "ProgressBar1");
    EXPECT_LT(bar->minimum(), bar->maximum());
    EXPECT_EQ(bar->value(), 0);
}

// What each display showed each time it was painted, by the display's name.
class PaintLog : public QObject {
  public:
    // Each of the six displays is paired with a function that turns its state into a string at the
    // moment of painting.
    explicit PaintLog(const QWidget& window) {
        QPushButton* test = button(window, "Button1");
        QLabel* intensity = label(window, "Label18");
        NeedleGauge* pipe = gauge(window, "CGauge1");
        NeedleGauge* cylinder = gauge(window, "CGauge2");
        QProgressBar* progress = progressBar(window, "ProgressBar1");
        QProgressBar* overall = progressBar(window, "ProgressBar2");
        // The button's enabled state is recorded with its text, so the sequence shows when it was
        // disabled and re-enabled.
        watch(test, [test] {
            return text(test->text()) + (test->isEnabled() ? " enabled" : " disabled");
        });
        watch(intensity, [intensity] { return text(intensity->text()); });
        watch(pipe, [pipe] { return std::to_string(pipe->progress()); });
        watch(cylinder, [cylinder] { return std::to_string(cylinder->progress()); });
        watch(progress, [progress] { return std::to_string(progress->value()); });
        watch(overall, [overall] { return std::to_string(overall->value()); });
    }
    // Consecutive paints that show the same are recorded once.
    const Strings& of(const QWidget& window, const char* name) {
        // operator[] gives an empty list for a display that was never painted, instead of failing.
        return paints_[control(window, name)];
    }

  protected:
    void watch(QWidget* display, std::function<std::string()> shown) {
        shown_[display] = std::move(shown);
        // This object receives the display's events before the display does.
        display->installEventFilter(this);
    }
    // The state is read only on paint events of watched displays, so the log records what the
    // screen showed, not every value that was set.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto found = shown_.find(watched);
        if (event->type() == QEvent::Paint && found != shown_.end()) {
            Strings& log = paints_[watched];
            const std::string shown = found->second();
            if (log.empty() || log.back() != shown) {
                log.push_back(shown);
            }
        }
        // Returning false lets the paint reach the widget.
        return false;
    }

  private:
    std::map<const QObject*, std::function<std::string()>> shown_;
    std::map<const QObject*, Strings> paints_;
};

TEST_F(TestButton, ARunShowsEachDisplayAtOnceAndLetsNoQueuedEventInBeforeItEnds) {
    // The window is shown on tab 1 and exposed, and pending events are processed before PaintLog
    // exists, so only paints caused by the run are recorded.
    form->show();
    clickTab(*form, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    PaintLog paints(*form);
    // Queued before the press; handled only when the run has returned.
    std::string seenByQueuedEvent;
    // A zero timer is queued before the press. It fires only if something processes events, so it
    // records whatever state it meets.
    QTimer::singleShot(0, form.get(), [&] {
        seenByQueuedEvent = text(button("Button1")->text()) + " " +
                            std::to_string(logLines(*form).size()) + " line";
    });

    button("Button1")->click();
    // The string is still empty, so nothing during the run returned to the event loop, yet the
    // displays below were painted.
    EXPECT_EQ(seenByQueuedEvent, "");

    // The button is painted four times, once for each change of text or enabled state, all inside
    // the run.
    EXPECT_EQ(paints.of(*form, "Button1"),
              (Strings{"W toku… enabled", "W toku… disabled", "Test disabled", "Test enabled"}));
    // The stop's progress bar is painted at several intermediate values, ending at 74.
    EXPECT_EQ(paints.of(*form, "ProgressBar1"),
              (Strings{"1", "8", "9", "19", "29", "48", "49", "71", "72", "74"}));
    EXPECT_EQ(paints.of(*form, "ProgressBar2"), (Strings{"100"}));
    EXPECT_EQ(paints.of(*form, "CGauge1"), (Strings{"0"}));
    EXPECT_EQ(paints.of(*form, "CGauge2"), (Strings{"380"}));
    EXPECT_EQ(paints.of(*form, "Label18"), (Strings{"62%"}));

    // Only once events are processed does the queued lambda run, and it sees the finished state:
    // "Test" and one log line.
    QApplication::processEvents();
    EXPECT_EQ(seenByQueuedEvent, "Test 1 line");
}

// An input that makes a run fail, with the box message and log lines it must leave.
struct RunError {
    const char* name;
    const char* speed;
    bool sweep;
    const char* cylinders;  // Edit3
    const char* message;    // as the box shows it
    Strings log;
};

void PrintTo(const RunError& e, std::ostream* os) {
    *os << e.name;
}

class TestButtonError : public TestButton, public ::testing::WithParamInterface<RunError> {};

TEST_P(TestButtonError, ShowsTheErrorBoxRestoresTheButtonAndKeepsWhatWasDone) {
    const RunError& e = GetParam();
    edit("Edit2")->setText(qs(e.speed));
    checkBox("CheckBox1")->setChecked(e.sweep);
    edit("Edit3")->setText(qs(e.cylinders));
    // A line already in the log shows whether the failed run got far enough to clear it.
    log()->appendPlainText(qs("earlier"));
    click("Button1");

    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), e.message);
    EXPECT_EQ(boxes[0].title, applicationTitle());
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_EQ(text(button("Button1")->text()), "Test");
    EXPECT_TRUE(button("Button1")->isEnabled());
    EXPECT_EQ(logLines(*form), e.log);

    // The program goes on: the next press runs.
    edit("Edit2")->setText(qs("100"));
    checkBox("CheckBox1")->setChecked(false);
    edit("Edit3")->setText(qs("1"));
    click("Button1");
    EXPECT_EQ(logLines(*form), (Strings{"100,00\t648,92\t40,22"}));
}

// The sweep with a bad Edit3 logs the standstill stop before failing. A speed that does not
// convert and a negative speed fail with "earlier" still in place. A zero speed logs a stop and
// then fails.
INSTANTIATE_TEST_SUITE_P(Errors, TestButtonError,
                         ::testing::Values(RunError{"AFieldThatDoesNotConvertAfterTheZeroStop",
                                                    "100",
                                                    true,
                                                    "x",
                                                    "'x' is not a valid floating point value.",
                                                    {"0,00\t0,00\t0,00"}},
                                           RunError{"ASpeedThatDoesNotConvert",
                                                    "abc",
                                                    false,
                                                    "1",
                                                    "'abc' is not a valid floating point value.",
                                                    {"earlier"}},
                                           RunError{"AZeroSpeed",
                                                    "0",
                                                    false,
                                                    "1",
                                                    "Invalid floating point operation.",
                                                    {"0,00\t0,00\t0,00"}},
                                           RunError{"ANegativeSpeed",
                                                    "-1",
                                                    false,
                                                    "1",
                                                    "TProgressBar property out of range.",
                                                    {"earlier"}}),
                         [](const ::testing::TestParamInfo<RunError>& info) {
                             // The case's name becomes the instance name.
                             return info.param.name;
                         });

}  // namespace
}  // namespace welkor::testing_ui
