// The chart window: opened from "Wykres…" on the "Różne" page or by a
// double-click on the results log, following the log run after run.

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "chartwindow.h"
#include "fileerror.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using ChartButton = WindowTest;

QStringList seriesNames(const ChartWindow& window) {
    QStringList names;
    for (QAbstractSeries* s : chartView(window)->chart()->series()) {
        names.append(s->name());
    }
    return names;
}

void runTest(QWidget& form, const char* speed, bool sweep, bool clear) {
    lineEdit(form, "Edit2")->setText(QString::fromUtf8(speed));
    checkBox(form, "CheckBox1")->setChecked(sweep);
    checkBox(form, "CheckBox2")->setChecked(clear);
    clickButton(form, "Button1");
}

TEST_F(ChartButton, LiesOnTheMiscPageRightOfTheFileButtons) {
    const QPushButton* chart = button("ButtonChart");
    EXPECT_EQ(chart->parentWidget(), page("Panel4"));
    EXPECT_EQ(chart->text(), qs("Wykres…"));
    EXPECT_EQ(chart->geometry().topLeft(), QPoint(200, 8));
    EXPECT_LE(chart->geometry().bottom(), 39);  // "Raport PDF…" goes at y 40
    EXPECT_LE(chart->geometry().right(), 400);
}

TEST_F(ChartButton, OpensOneResizableWindowThatIsNotModal) {
    EXPECT_EQ(form->chartWindow(), nullptr);
    click("ButtonChart");
    ChartWindow* window = form->chartWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), qs("Welkor — wykres"));
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_NE(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(testing_ui::button(*window, "SaveButton")->text(), qs("Zapisz obraz…"));
    // The main window stays usable: a run goes on while the chart is open.
    runTest(*form, "30", false, true);
    EXPECT_EQ(log()->toPlainText(), qs("30,00\t51,76\t10,02"));
    // A second click shows the same window.
    window->close();
    click("ButtonChart");
    EXPECT_EQ(form->chartWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ChartButton, ADoubleClickOnTheLogOpensTheChartToo) {
    QTest::mouseDClick(log()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(form->chartWindow());
    EXPECT_TRUE(form->chartWindow()->isVisible());
}

TEST_F(ChartButton, TheChartFollowsTheLogRunAfterRun) {
    click("ButtonChart");
    ChartWindow* window = form->chartWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->runs().empty());

    // A sweep with "Czyść": its two curves.
    runTest(*form, "60", true, true);
    EXPECT_EQ(seriesNames(*window), (QStringList{qs("Droga hamowania"), qs("Czas hamowania")}));
    EXPECT_EQ(chartView(*window)->chart()->title(), qs("bez nazwy — seria do 60,00 km/h"));
    ASSERT_EQ(window->runs().size(), 1u);
    EXPECT_EQ(window->runs()[0].stops.size(), 13u);

    // Another without "Czyść": its curves beside the first ones.
    runTest(*form, "40", true, false);
    EXPECT_EQ(seriesNames(*window),
              (QStringList{qs("Droga hamowania (bez nazwy — seria do 60,00 km/h)"),
                           qs("Czas hamowania (bez nazwy — seria do 60,00 km/h)"),
                           qs("Droga hamowania (bez nazwy — seria do 40,00 km/h)"),
                           qs("Czas hamowania (bez nazwy — seria do 40,00 km/h)")}));

    // With "Czyść" again: only the new run.
    runTest(*form, "20", true, true);
    ASSERT_EQ(window->runs().size(), 1u);
    EXPECT_EQ(window->runs()[0].stops.size(), 5u);

    // A single stop without "Czyść" cannot share the sweep's axes: it
    // starts the chart anew, with its course step by step.
    runTest(*form, "100", false, false);
    ASSERT_EQ(window->runs().size(), 1u);
    EXPECT_EQ(window->runs()[0].trace.samples.size(), 12303u);
    EXPECT_EQ(seriesNames(*window), (QStringList{qs("Prędkość"), qs("Przewód hamulcowy"),
                                                 qs("Siłownik hamulcowy"), qs("Droga")}));
}

// Opened after the runs, the window shows what the log holds: guards a
// chart that only knew of the runs made while it was open.
TEST_F(ChartButton, OpensOnTheRunsTheLogHoldsAlready) {
    runTest(*form, "20", true, true);
    runTest(*form, "10", true, false);
    // The sheet changes after the runs; the chart keeps what they read.
    replaceByTyping(edit("Edit1"), qs("40"));
    click("ButtonChart");
    ChartWindow* window = form->chartWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->runs().size(), 2u);
    EXPECT_EQ(window->runs()[0].stops.size(), 5u);
    EXPECT_EQ(window->runs()[1].stops.size(), 3u);
    // The 10 km/h stop of the default wagon, as the log's CSV has it.
    EXPECT_EQ(window->runs()[1].stops.back().distanceM, 7.93616724f);
}

// The regional settings change between the run and the chart: the stop is
// traced on the numbers the run read, not on its texts read again under the
// new separator, which would not convert.
TEST_F(ChartButton, TracesTheStopAsTheRunReadItAfterTheSeparatorChanged) {
    runTest(*form, "30", false, true);
    // As the main window does on a change of the regional settings.
    auto& session = const_cast<WindowSession&>(form->session());
    session.setDecimalSeparator(session.decimalSeparator() == ',' ? '.' : ',');
    click("ButtonChart");
    ChartWindow* window = form->chartWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->runs().size(), 1u);
    const ChartedRun& run = window->runs()[0];
    ASSERT_EQ(run.stops.size(), 1u);
    ASSERT_FALSE(run.trace.samples.empty());
    EXPECT_EQ(run.trace.samples.back().distanceM, run.stops.back().distanceM);
}

TEST_F(ChartButton, ARunThatFailsLeavesTheChartAsItLeavesTheLog) {
    click("ButtonChart");
    ChartWindow* window = form->chartWindow();
    runTest(*form, "30", true, true);
    ASSERT_EQ(window->runs().size(), 1u);
    // "Masa" is read before the log is cleared: log and chart stay.
    field(SheetField::Mass)->setText(qs("x"));
    runTest(*form, "30", true, true);
    EXPECT_EQ(takeShownBoxes().size(), 1u);
    EXPECT_EQ(log()->toPlainText().count(u'\n'), 6);
    ASSERT_EQ(window->runs().size(), 1u);
    EXPECT_EQ(window->runs()[0].stops.size(), 7u);
    // "Sprężyna" is read at the first step, after the log was cleared. The
    // sweep's stop from 0 km/h takes no step and is logged; the 5 km/h stop
    // fails. Log and chart hold that one stop.
    field(SheetField::Mass)->setText(qs("80"));
    field(SheetField::Spring)->setText(qs("x"));
    runTest(*form, "30", true, true);
    EXPECT_EQ(takeShownBoxes().size(), 1u);
    EXPECT_EQ(log()->toPlainText(), qs("0,00\t0,00\t0,00"));
    ASSERT_EQ(window->runs().size(), 1u);
    EXPECT_EQ(window->runs()[0].stops.size(), 1u);
    // A single stop that fails: an empty log, an empty chart.
    runTest(*form, "30", false, true);
    EXPECT_EQ(takeShownBoxes().size(), 1u);
    EXPECT_EQ(log()->toPlainText(), QString());
    EXPECT_TRUE(window->runs().empty());
    EXPECT_TRUE(chartView(*window)->chart()->series().empty());
}

TEST_F(ChartButton, TheCurvesAreNamedAfterTheVehicle) {
    click("ButtonChart");
    click("Button33");  // preset 111A
    runTest(*form, "50", true, true);
    EXPECT_EQ(chartView(*form->chartWindow())->chart()->title(),
              form->session().vehicleName() + qs(" — seria do 50,00 km/h"));
    EXPECT_EQ(form->session().vehicleName(), qs("111A"));
}

TEST_F(ChartButton, SavesTheChartAsPngOrSvg) {
    click("ButtonChart");
    ChartWindow* window = form->chartWindow();
    window->resize(800, 500);
    runTest(*form, "50", true, true);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    const QString svg = dir.filePath(QStringLiteral("chart.svg"));
    EXPECT_NO_THROW(window->saveImage(png));
    EXPECT_NO_THROW(window->saveImage(svg));
    EXPECT_EQ(QImage(png).size(), chartView(*window)->size());
    EXPECT_TRUE(QFile::exists(svg));
    EXPECT_THROW(window->saveImage(dir.filePath(QStringLiteral("chart.bmp"))), FileError);
}

}  // namespace
}  // namespace welkor::testing_ui
