/*
 * Checks the charts built from finished runs: a sweep's distance and time series against the run's
 * stored stops, each axis's title and side, a stop's trace with its distance series hidden until
 * its legend marker is clicked, the legend names when several runs share a chart, tick labels with
 * the separator in force, and the tooltips shown on hover. Small helpers find a series by name or
 * an axis by title, and lay out a view offscreen so that its scene holds the drawn texts. Tests
 * that click markers or hover call makeInteractive on the chart first, then drive the handlers it
 * connects.
 */
#include "runchart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "chartdata.h"
#include "chartinteraction.h"
#include "lawchart.h"
#include "numberformat.h"
#include "units.h"

namespace welkor {
namespace {

using testing_charts::finishedRun;

// Returns the first series in the chart's order whose name matches; null when none matches or when
// the match is not a line series, since qobject_cast gives null then, so callers assert on it
// before use.
QLineSeries* seriesNamed(QChart* chart, const QString& name) {
    for (QAbstractSeries* s : chart->series()) {
        if (s->name() == name) {
            return qobject_cast<QLineSeries*>(s);
        }
    }
    return nullptr;
}

// Returns the first axis whose title matches, so two axes of one title would yield only the first;
// null when none matches or the axis is not a value axis.
QValueAxis* axisTitled(QChart* chart, const QString& title) {
    for (QAbstractAxis* a : chart->axes()) {
        if (a->titleText() == title) {
            return qobject_cast<QValueAxis*>(a);
        }
    }
    return nullptr;
}

// The view laid out and drawn once at 1200 x 800, without a screen.
void layOut(QChartView& view) {
    view.resize(1200, 800);
    // Lets show() lay the view out without a window appearing; the grab() below then draws it
    // once, so the scene's text items and positions exist.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    view.grab();
}

// The texts the chart draws (tick labels, titles), once laid out in a view.
QStringList drawnTexts(QChartView& view) {
    layOut(view);
    QStringList texts;
    for (QGraphicsItem* item : view.scene()->items()) {
        // Only visible text items count, so the labels of an axis that is hidden, such as the stop
        // chart's distance axis, are not taken as drawn.
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
            texts.append(text->toPlainText());
        }
    }
    return texts;
}

TEST(SweepChart, PointsAreTheRunsStopsBitForBit) {
    const ChartedRun run = finishedRun("120", true, QStringLiteral("111A"));
    // The sweep to 120 km/h gives 25 stops, and each series holds one point per stop in the same
    // order.
    ASSERT_EQ(run.stops.size(), 25u);
    std::unique_ptr<QChart> chart(makeRunChart({run}, ','));
    QLineSeries* distance = seriesNamed(chart.get(), QStringLiteral("Droga hamowania"));
    QLineSeries* time = seriesNamed(chart.get(), QStringLiteral("Czas hamowania"));
    ASSERT_TRUE(distance && time);
    ASSERT_EQ(distance->count(), 25);
    ASSERT_EQ(time->count(), 25);
    for (int i = 0; i < 25; ++i) {
        const StopRecord& stop = run.stops[static_cast<std::size_t>(i)];
        // km/h formed from the stored single in extended precision, as the
        // log line forms it; distance and time are the stored singles.
        const double kmh = static_cast<double>(static_cast<Extended>(stop.startSpeedMs) * kMsToKmh);
        SCOPED_TRACE(i);
        EXPECT_EQ(distance->at(i).x(), kmh);
        EXPECT_EQ(distance->at(i).y(), static_cast<double>(stop.distanceM));
        EXPECT_EQ(time->at(i).x(), kmh);
        EXPECT_EQ(time->at(i).y(), static_cast<double>(stop.timeS));
    }
    // The 100 km/h stop is the log's "100,00 648,92 40,22".
    EXPECT_EQ(formatFixed(distance->at(20).x(), 5, 2, ','), "100,00");
    // Width 5 with 2 decimals and the comma separator, the same formatting the log uses for these
    // figures.
    EXPECT_EQ(formatFixed(distance->at(20).y(), 5, 2, ','), "648,92");
    EXPECT_EQ(formatFixed(time->at(20).y(), 5, 2, ','), "40,22");
    // The title joins the vehicle label, an em dash and the sweep's top speed written with the
    // separator in force.
    EXPECT_EQ(chart->title(), QStringLiteral("111A — seria do 120,00 km/h"));
}

struct AxisCase {
    const char* name;
    bool sweep;
    Qt::Alignment side;
    const char* title;
};

// Names the case in test listings.
void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

class RunChartAxes : public testing::TestWithParam<AxisCase> {};

// Each case builds a 30 km/h run, sweep or single stop, finds the axis by title and checks its
// side; the stop chart places both the pressure and the distance axes on the right.
TEST_P(RunChartAxes, HaveTheirTitleOnTheirSide) {
    const AxisCase& c = GetParam();
    std::unique_ptr<QChart> chart(
        makeRunChart({finishedRun("30", c.sweep, QStringLiteral("bez nazwy"))}, ','));
    QValueAxis* axis = axisTitled(chart.get(), QString::fromUtf8(c.title));
    ASSERT_TRUE(axis) << c.title;
    EXPECT_EQ(axis->alignment(), c.side);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, RunChartAxes,
    testing::Values(AxisCase{"sweep_speed", true, Qt::AlignBottom, "Prędkość początkowa [km/h]"},
                    AxisCase{"sweep_distance", true, Qt::AlignLeft, "Droga hamowania [m]"},
                    AxisCase{"sweep_time", true, Qt::AlignRight, "Czas hamowania [s]"},
                    AxisCase{"stop_time", false, Qt::AlignBottom, "Czas [s]"},
                    AxisCase{"stop_speed", false, Qt::AlignLeft, "Prędkość [km/h]"},
                    AxisCase{"stop_pressure", false, Qt::AlignRight, "Ciśnienie [bar]"},
                    AxisCase{"stop_distance", false, Qt::AlignRight, "Droga [m]"}),
    [](const testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST(StopChart, DrawsTheTraceWithTheDistanceHiddenUntilSwitchedOn) {
    const ChartedRun run = finishedRun("100", false, QStringLiteral("bez nazwy"));
    // The stop to rest from 100 km/h leaves 12303 trace samples, one point per sample in each of
    // the four series.
    ASSERT_EQ(run.trace.samples.size(), 12303u);
    QChartView view(makeRunChart({run}, ','));
    QChart* chart = view.chart();
    EXPECT_EQ(chart->title(), QStringLiteral("bez nazwy — hamowanie z 100,00 km/h"));
    QLineSeries* speed = seriesNamed(chart, QStringLiteral("Prędkość"));
    QLineSeries* pipe = seriesNamed(chart, QStringLiteral("Przewód hamulcowy"));
    QLineSeries* cylinder = seriesNamed(chart, QStringLiteral("Siłownik hamulcowy"));
    QLineSeries* distance = seriesNamed(chart, QStringLiteral("Droga"));
    ASSERT_TRUE(speed && pipe && cylinder && distance);
    for (QLineSeries* s : {speed, pipe, cylinder, distance}) {
        EXPECT_EQ(s->count(), 12303) << s->name().toStdString();
    }
    const TraceSample& last = run.trace.samples.back();
    EXPECT_EQ(speed->at(12302), QPointF(last.timeS, static_cast<double>(speedKmh(last))));
    // The expected values are stored singles widened to double, the same conversion the series
    // receive, so exact equality holds.
    EXPECT_EQ(cylinder->at(1122).y(), static_cast<double>(3.80231214f));
    EXPECT_EQ(pipe->at(1898).y(), static_cast<double>(last.pipeBar));
    // The distance at the last sample, 648.919617 m, is the figure the sweep test formats as
    // 648,92.
    EXPECT_EQ(distance->at(12302).y(), static_cast<double>(648.919617f));

    QValueAxis* distanceAxis = axisTitled(chart, QStringLiteral("Droga [m]"));
    EXPECT_TRUE(speed->isVisible() && pipe->isVisible() && cylinder->isVisible());
    EXPECT_FALSE(distance->isVisible());
    EXPECT_FALSE(distanceAxis->isVisible());

    // A click on the distance's legend marker shows it with its axis; a
    // second one hides it again. The marker itself stays in the legend.
    makeInteractive(chart, {run}, ',', &view);
    // Laid out after makeInteractive, so the legend markers exist and the click handlers are
    // connected before clicks are emitted.
    layOut(view);
    // value(0) gives null when the series has no marker, hence the assertion.
    QLegendMarker* marker = chart->legend()->markers(distance).value(0);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isVisible());
    // The clicked signal is emitted directly rather than through a mouse event, driving the
    // handler that makeInteractive connected.
    emit marker->clicked();
    EXPECT_TRUE(distance->isVisible());
    EXPECT_TRUE(distanceAxis->isVisible());
    emit marker->clicked();
    EXPECT_FALSE(distance->isVisible());
    EXPECT_TRUE(marker->isVisible());
    // The same for a series shown from the start.
    emit chart->legend()->markers(pipe).value(0)->clicked();
    EXPECT_FALSE(pipe->isVisible());
    // The pressure axis stays shown after the pipe is hidden, while the cylinder series on that
    // axis is still visible.
    EXPECT_TRUE(axisTitled(chart, QStringLiteral("Ciśnienie [bar]"))->isVisible());
}

TEST(RunChart, SeveralRunsSideBySideAreNamedByTheirLabels) {
    const ChartedRun a = finishedRun("40", true, QStringLiteral("412Za — P"));
    const ChartedRun b = finishedRun("60", true, QStringLiteral("111A"));
    std::unique_ptr<QChart> chart(makeRunChart({a, b}, ','));
    // Two sweeps give four series: distance and time for each run.
    ASSERT_EQ(chart->series().size(), 4);
    EXPECT_TRUE(seriesNamed(chart.get(),
                            QStringLiteral("Droga hamowania (412Za — P — seria do 40,00 km/h)")));
    QLineSeries* second =
        seriesNamed(chart.get(), QStringLiteral("Czas hamowania (111A — seria do 60,00 km/h)"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->count(), static_cast<int>(b.stops.size()));
    // The axes take the larger run.
    EXPECT_GE(axisTitled(chart.get(), QStringLiteral("Prędkość początkowa [km/h]"))->max(), 60.0);
}

// Two vehicles of one name (files of one name in two folders, or unnamed
// ones), or one run made twice: each still has legend entries of its own.
TEST(RunChart, RunsOfOneLabelAreNumberedInTheLegend) {
    const ChartedRun a = finishedRun("40", true, QStringLiteral("bez nazwy"));
    const ChartedRun other = finishedRun("60", true, QStringLiteral("bez nazwy"));
    // Run a appears three times: its first copy keeps the plain label, the next ones get (2) and
    // (3) in order of appearance, while the 60 km/h run under the same vehicle label stays
    // unnumbered because its whole run title differs.
    std::unique_ptr<QChart> chart(makeRunChart({a, a, other, a}, ','));
    QStringList names;
    for (QAbstractSeries* series : chart->series()) {
        names << series->name();
    }
    EXPECT_EQ(names, (QStringList{
                         QStringLiteral("Droga hamowania (bez nazwy — seria do 40,00 km/h)"),
                         QStringLiteral("Czas hamowania (bez nazwy — seria do 40,00 km/h)"),
                         QStringLiteral("Droga hamowania (bez nazwy (2) — seria do 40,00 km/h)"),
                         QStringLiteral("Czas hamowania (bez nazwy (2) — seria do 40,00 km/h)"),
                         QStringLiteral("Droga hamowania (bez nazwy — seria do 60,00 km/h)"),
                         QStringLiteral("Czas hamowania (bez nazwy — seria do 60,00 km/h)"),
                         QStringLiteral("Droga hamowania (bez nazwy (3) — seria do 40,00 km/h)"),
                         QStringLiteral("Czas hamowania (bez nazwy (3) — seria do 40,00 km/h)")}));
}

TEST(RunChart, TickLabelsCarryTheSeparatorInForce) {
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        QChartView view(
            makeRunChart({finishedRun("100", false, QStringLiteral("bez nazwy"))}, separator));
        const QStringList texts = drawnTexts(view);
        // The pressure axis runs from 0 to 5 bar by whole bars, written
        // with one decimal.
        const QString half = QStringLiteral("2") + QChar(separator) + QStringLiteral("0");
        // The same tick written with the other separator must not appear anywhere among the drawn
        // texts.
        const QString wrong =
            QStringLiteral("2") + QChar(separator == ',' ? '.' : ',') + QStringLiteral("0");
        EXPECT_TRUE(texts.contains(half)) << texts.join(u' ').toStdString();
        EXPECT_FALSE(texts.contains(wrong));
        // The title's speed too.
        EXPECT_TRUE(texts.contains(QStringLiteral("bez nazwy — hamowanie z 100") +
                                   QChar(separator) + QStringLiteral("00 km/h")));
    }
}

// The law editor's μ(V) curve: its axes in round steps, the numbers with
// the separator in force (a constant μ of 0,28 gives 0 to 0,30 by 0,05).
TEST(FrictionCurveChart, TicksAreRoundAndCarryTheSeparatorInForce) {
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        QChartView view(frictionCurveChart({{0, 0.28}, {80, 0.28}, {160, 0.28}},
                                           QStringLiteral("stałe μ"), separator));
        const QStringList texts = drawnTexts(view);
        const QChar wrongSeparator(separator == ',' ? '.' : ',');
        // Each '?' in these patterns stands for the separator and is replaced before comparing.
        for (const char* tick : {"0?05", "0?25", "0?30"}) {
            QString shown = QString::fromLatin1(tick);
            // Replaces in a copy, so shown still holds '?' for the wrong-separator check on the
            // next line.
            EXPECT_TRUE(texts.contains(QString(shown).replace(u'?', QChar(separator))))
                << tick << ": " << texts.join(u' ').toStdString();
            EXPECT_FALSE(texts.contains(shown.replace(u'?', wrongSeparator)));
        }
        // The speed axis reaches 160, the last point of the curve, written as a whole number.
        EXPECT_TRUE(texts.contains(QStringLiteral("160")));
    }
}

// The pointer moved onto the distance curve near the 100 km/h point, through
// the view as a user's mouse would: the tooltip gives that stop's figures.
TEST(RunChart, HoveringALineShowsTheNearestPointsValues) {
    const ChartedRun run = finishedRun("100", true, QStringLiteral("111A"));
    QChartView view(makeRunChart({run}, ','));
    makeInteractive(view.chart(), {run}, ',', &view);
    layOut(view);
    QChart* chart = view.chart();
    QLineSeries* distance = seriesNamed(chart, QStringLiteral("Droga hamowania"));
    // A point 99.5% of the way from stop 19 to stop 20, so the nearest point is stop 20 at 100
    // km/h, whose figures the tooltip should give.
    const QPointF onCurve = distance->at(20) * 0.995 + distance->at(19) * 0.005;
    // Chains chart value to chart position, then to scene, then to viewport coordinates, where the
    // mouse events are delivered.
    const QPoint target =
        view.mapFromScene(chart->mapToScene(chart->mapToPosition(onCurve, distance)));
    // From a few pixels above, so that the pointer enters the line.
    for (int dy = -8; dy <= 0; ++dy) {
        const QPointF at = target + QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers each move synchronously, so the tooltip is set by the time the loop
        // ends.
        QApplication::sendEvent(view.viewport(), &move);
    }
    EXPECT_EQ(QToolTip::text(), QStringLiteral("111A — seria do 100,00 km/h\n"
                                               "Prędkość początkowa: 100,00 km/h\n"
                                               "Droga hamowania: 648,92 m\n"
                                               "Czas hamowania: 40,22 s"));
    // Hides the tooltip so that its text does not carry over into later tests.
    QToolTip::hideText();
}

TEST(RunChart, TheTooltipOfAStopGivesTheSampleNearestInTime) {
    const ChartedRun run = finishedRun("100", false, QStringLiteral("bez nazwy"));
    QChartView view(makeRunChart({run}, ','));
    makeInteractive(view.chart(), {run}, ',', &view);
    QLineSeries* cylinder = seriesNamed(view.chart(), QStringLiteral("Siłownik hamulcowy"));
    // Step 1122 ends at 3.6689... s; the pointer a little later on the curve.
    const TraceSample& s = run.trace.samples[1122];
    // The hover is emitted directly, 0.001 s after step 1122 ends, so the sample nearest in time
    // is still step 1122.
    emit cylinder->hovered(QPointF(static_cast<double>(s.timeS) + 0.001, 3.8), true);
    EXPECT_TRUE(
        QToolTip::text().startsWith(QStringLiteral("bez nazwy — hamowanie z 100,00 km/h\n"
                                                   "Krok 1122, czas: ")))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Siłownik hamulcowy: 3,8023 bar\n")))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().endsWith(QStringLiteral("Nacisk klocka: 30,471 kN")))
        << QToolTip::text().toStdString();
    // Emitting the leave state lets the handler end its hover before the view is destroyed.
    emit cylinder->hovered(QPointF(), false);
}

}  // namespace
}  // namespace welkor
