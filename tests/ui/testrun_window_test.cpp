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

#include <ostream>
#include <string>
#include <vector>

#include "errorbox.h"
#include "needlegauge.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using TestButton = WindowTest;
using Strings = std::vector<std::string>;

std::string text(const QString& s) {
    return s.toStdString();
}

Strings logLines(const TForm1& form) {
    Strings lines;
    const QString log = form.Memo1->toPlainText();
    if (!log.isEmpty()) {
        for (const QString& line : log.split(u'\n')) {
            lines.push_back(text(line));
        }
    }
    return lines;
}

TEST_F(TestButton, ShowsTheReferenceStopFrom100KmH) {
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(text(form->windowTitle()),
              "Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80");
    EXPECT_EQ(form->CGauge1->progress(), 0);
    EXPECT_EQ(form->CGauge2->progress(), 380);
    EXPECT_EQ(text(form->Label18->text()), "62%");
    EXPECT_EQ(logLines(*form), (Strings{"100,00\t648,92\t40,22"}));
    EXPECT_EQ(form->ProgressBar1->maximum(), 100);
    EXPECT_EQ(form->ProgressBar1->value(), 74);
    EXPECT_EQ(form->ProgressBar2->value(), 100);
    EXPECT_EQ(text(form->Button1->text()), "Test");
    EXPECT_TRUE(form->Button1->isEnabled());
}

TEST_F(TestButton, ASweepLogsOneLinePerStopAndKeepsEarlierLinesWhenNotClearing) {
    form->CheckBox1->setChecked(true);
    form->Edit2->setText(qs("10"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(logLines(*form).size(), 3u);
    EXPECT_EQ(logLines(*form).front(), "0,00\t0,00\t0,00");

    form->CheckBox2->setChecked(false);
    form->CheckBox1->setChecked(false);
    form->Edit2->setText(qs("100"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(logLines(*form).size(), 4u);
    EXPECT_EQ(logLines(*form).back(), "100,00\t648,92\t40,22");
}

// "4,7" km/h in a sweep: the last stop at 5 km/h is 106 % of the entered
// speed; the bar shows its end.
TEST_F(TestButton, AProgressBeyondTheBarsEndShowsTheEnd) {
    form->CheckBox1->setChecked(true);
    form->Edit2->setText(qs("4,7"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->ProgressBar2->value(), 100);
    EXPECT_EQ(logLines(*form).back().substr(0, 5), "5,00\t");
}

// A sweep to 1 km/h makes only the stop at standstill, whose progress bar
// maximum is 0: the bar shows empty, not a busy indicator.
TEST_F(TestButton, AStopAtStandstillLeavesAnEmptyProgressBar) {
    form->CheckBox1->setChecked(true);
    form->Edit2->setText(qs("1"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(logLines(*form), (Strings{"0,00\t0,00\t0,00"}));
    EXPECT_LT(form->ProgressBar1->minimum(), form->ProgressBar1->maximum());
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

// What a widget showed each time it was painted.
class PaintLog : public QObject {
  public:
    explicit PaintLog(const TForm1& form) : form_(form) {
        for (QWidget* w :
             {static_cast<QWidget*>(form.Button1), static_cast<QWidget*>(form.Label18),
              static_cast<QWidget*>(form.CGauge1), static_cast<QWidget*>(form.CGauge2),
              static_cast<QWidget*>(form.ProgressBar1), static_cast<QWidget*>(form.ProgressBar2)}) {
            w->installEventFilter(this);
        }
    }
    Strings button, label, pipe, cylinder, progress, overall;

  protected:
    // Consecutive paints that show the same are recorded once.
    static void record(Strings& log, const std::string& shown) {
        if (log.empty() || log.back() != shown) {
            log.push_back(shown);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched == form_.Button1) {
                record(button, text(form_.Button1->text()) +
                                   (form_.Button1->isEnabled() ? " enabled" : " disabled"));
            } else if (watched == form_.Label18) {
                record(label, text(form_.Label18->text()));
            } else if (watched == form_.CGauge1) {
                record(pipe, std::to_string(form_.CGauge1->progress()));
            } else if (watched == form_.CGauge2) {
                record(cylinder, std::to_string(form_.CGauge2->progress()));
            } else if (watched == form_.ProgressBar1) {
                record(progress, std::to_string(form_.ProgressBar1->value()));
            } else if (watched == form_.ProgressBar2) {
                record(overall, std::to_string(form_.ProgressBar2->value()));
            }
        }
        return false;
    }

  private:
    const TForm1& form_;
};

TEST_F(TestButton, ARunShowsEachDisplayAtOnceAndLetsNoQueuedEventInBeforeItEnds) {
    form->show();
    clickTab(*form, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    PaintLog paints(*form);
    // Queued before the press; handled only when the run has returned.
    std::string seenByQueuedEvent;
    QTimer::singleShot(0, form.get(), [&] {
        seenByQueuedEvent =
            text(form->Button1->text()) + " " + std::to_string(logLines(*form).size()) + " line";
    });

    form->Button1->click();
    EXPECT_EQ(seenByQueuedEvent, "");

    EXPECT_EQ(paints.button,
              (Strings{"W toku… enabled", "W toku… disabled", "Test disabled", "Test enabled"}));
    EXPECT_EQ(paints.progress, (Strings{"1", "8", "9", "19", "29", "48", "49", "71", "72", "74"}));
    EXPECT_EQ(paints.overall, (Strings{"100"}));
    EXPECT_EQ(paints.pipe, (Strings{"0"}));
    EXPECT_EQ(paints.cylinder, (Strings{"380"}));
    EXPECT_EQ(paints.label, (Strings{"62%"}));

    QApplication::processEvents();
    EXPECT_EQ(seenByQueuedEvent, "Test 1 line");
}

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
    form->Edit2->setText(qs(e.speed));
    form->CheckBox1->setChecked(e.sweep);
    form->Edit3->setText(qs(e.cylinders));
    form->Memo1->appendPlainText(qs("earlier"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), e.message);
    EXPECT_EQ(boxes[0].title, applicationTitle());
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_EQ(text(form->Button1->text()), "Test");
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_EQ(logLines(*form), e.log);

    // The program goes on: the next press runs.
    form->Edit2->setText(qs("100"));
    form->CheckBox1->setChecked(false);
    form->Edit3->setText(qs("1"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(logLines(*form), (Strings{"100,00\t648,92\t40,22"}));
}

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
                             return info.param.name;
                         });

}  // namespace
}  // namespace welkor::testing_ui
