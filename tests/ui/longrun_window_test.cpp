// A brake test run that holds the window for long (a sweep to 3000 km/h runs
// for many seconds): after half a second the window is kept alive, Esc or the
// close box stop the run after the current step, and any other input is
// dropped. Events are delivered from timers, which fire only because the run
// lets the event loop in.

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartwindow.h"
#include "pdftext.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

class LongRun : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->show();
        clickTab(*form, 1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        checkBox("CheckBox1")->setChecked(true);
        edit("Edit2")->setText(qs("3000"));
    }

    // Presses Test; returns how long the run held the window, in ms.
    qint64 pressTest() {
        QElapsedTimer clock;
        clock.start();
        button("Button1")->click();
        return clock.elapsed();
    }

    // The log of one sweep from standstill: the start speeds 0, 5, 10 ...
    // km/h in order, nothing else.
    void expectOneSweep(const Strings& lines) {
        ASSERT_FALSE(lines.empty());
        ASSERT_LT(lines.size(), 601u) << "the sweep was not stopped";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), std::to_string(5 * i) + ",00")
                << "line " << i;
        }
    }

    void expectButtonRestoredAndInputBack() {
        EXPECT_EQ(button("Button1")->text(), qs("Test"));
        EXPECT_TRUE(button("Button1")->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Input reaches the window again: a typed speed, then a short run.
        checkBox("CheckBox1")->setChecked(false);
        replaceByTyping(edit("Edit2"), qs("100"));
        EXPECT_EQ(edit("Edit2")->text().toStdString(), "100");
        click("Button1");
        EXPECT_EQ(log()->toPlainText().toStdString(), "100,00\t648,92\t40,22");
    }
};

TEST_F(LongRun, StopsOnEscAfterTheCurrentStepKeepingTheFinishedStops) {
    Qt::CursorShape cursorDuringRun = Qt::ArrowCursor;
    std::string titleBeforeEsc;
    QTimer::singleShot(800, form.get(), [&] {
        if (QApplication::overrideCursor() != nullptr) {
            cursorDuringRun = QApplication::overrideCursor()->shape();
        }
        titleBeforeEsc = form->windowTitle().toStdString();
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    const qint64 heldMs = pressTest();

    EXPECT_EQ(cursorDuringRun, Qt::BusyCursor);
    EXPECT_LT(heldMs, 2000) << "Esc did not stop the run";
    const Strings lines = logLines(*form);
    expectOneSweep(lines);
    // The state display of the moment it stopped, after the last display
    // seen while it ran.
    const std::string title = form->windowTitle().toStdString();
    EXPECT_EQ(title.rfind("Welkor 0.1  t: ", 0), 0u) << title;
    EXPECT_NE(title, titleBeforeEsc);
    expectButtonRestoredAndInputBack();
}

TEST_F(LongRun, DropsEveryOtherInputSoAClickOnTestStartsNothing) {
    QSignalSpy clicks(button("Button1"), &QPushButton::clicked);
    QTimer::singleShot(700, form.get(), [&] {
        // A click on Test, typing and Enter in the speed, a click on a
        // switch: none of it may act, now or after the run.
        click("Button1");
        QTest::mouseClick(checkBox("CheckBox2"), Qt::LeftButton);
        QTest::keyClick(edit("Edit2"), Qt::Key_Backspace);
        typeInto(edit("Edit2"), qs("1"));
        QTest::keyClick(edit("Edit2"), Qt::Key_Return);
    });
    QTimer::singleShot(900, form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    pressTest();
    const Strings lines = logLines(*form);
    const std::string title = form->windowTitle().toStdString();
    QApplication::processEvents();

    EXPECT_EQ(clicks.count(), 1);  // the press that started the run
    EXPECT_EQ(edit("Edit2")->text().toStdString(), "3000");
    EXPECT_TRUE(checkBox("CheckBox2")->isChecked());
    expectOneSweep(lines);
    EXPECT_EQ(logLines(*form), lines);
    EXPECT_EQ(form->windowTitle().toStdString(), title);
    expectButtonRestoredAndInputBack();
}

TEST_F(LongRun, TheCloseBoxStopsTheRunAndThenClosesTheWindow) {
    bool closedAtOnce = true;
    QTimer::singleShot(800, form.get(), [&] { closedAtOnce = form->close(); });
    const qint64 heldMs = pressTest();

    EXPECT_FALSE(closedAtOnce) << "the window closed under the running run";
    EXPECT_LT(heldMs, 2000) << "the close box did not stop the run";
    expectOneSweep(logLines(*form));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A sweep stopped with Esc reads as stopped wherever it is shown afterwards:
// the report says where it was stopped instead of the planned speed, and
// names the final state as the state at that moment; the chart's title and
// legend say so too.
TEST_F(LongRun, StoppedWithEscReadsAsStoppedInTheReportAndTheChart) {
    QTimer::singleShot(700, form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    pressTest();
    const Strings lines = logLines(*form);
    expectOneSweep(lines);
    // The sweep was in the stop after its last line's.
    const std::string stoppedAt = std::to_string(5 * lines.size()) + ",00";
    const std::string speedThen =
        form->windowTitle().toStdString().substr(form->windowTitle().indexOf(qs("v: ")) + 3);

    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("raport.pdf"));
    form->askReportPath = [&] { return report; };
    click("ButtonReport");
    const std::string text =
        QString::fromStdString(testing_support::pdfText(report)).simplified().toStdString();
    EXPECT_NE(text.find("Test przerwany przy " + stoppedAt +
                        " km/h (zaplanowano: 3000 km/h; seria hamowań od 0 km/h co 5 km/h "
                        "(Wykres))."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Prędkość: 3000 km/h"), std::string::npos) << text;
    EXPECT_NE(text.find("Stan w chwili przerwania (wiersz stanu): czas "), std::string::npos);
    EXPECT_NE(text.find("prędkość " + speedThen.substr(0, speedThen.find(';')) + " km/h"),
              std::string::npos)
        << "the state of the moment it stopped: " << speedThen << "\n"
        << text;
    EXPECT_EQ(text.find("Stan końcowy"), std::string::npos);
    EXPECT_NE(text.find("bez nazwy — seria przerwana przy " + stoppedAt + " km/h"),
              std::string::npos)
        << "the chart's title";

    click("ButtonChart");
    const QChart* chart = chartView(*form->chartWindow())->chart();
    EXPECT_EQ(chart->title().toStdString(),
              "bez nazwy — seria przerwana przy " + stoppedAt + " km/h");
    QStringList legend;
    for (const QLegendMarker* marker : chart->legend()->markers()) {
        legend << marker->label();
    }
    EXPECT_EQ(legend, (QStringList{qs("Droga hamowania (test przerwany)"),
                                   qs("Czas hamowania (test przerwany)")}));

    // The next run that goes to its end is no longer marked.
    checkBox("CheckBox1")->setChecked(false);
    edit("Edit2")->setText(qs("100"));
    click("Button1");
    EXPECT_EQ(chartView(*form->chartWindow())->chart()->title(),
              qs("bez nazwy — hamowanie z 100,00 km/h"));
}

// Enter in "Prędkość" starts the test as the button does.
TEST_F(WindowTest, EnterInTheSpeedStartsTheTest) {
    QTest::keyClick(edit("Edit2"), Qt::Key_Return);
    EXPECT_EQ(form->windowTitle(),
              qs("Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80"));
    EXPECT_EQ(log()->toPlainText(), qs("100,00\t648,92\t40,22"));
}

}  // namespace
}  // namespace welkor::testing_ui
