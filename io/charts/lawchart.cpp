/*
 * Builds charts of μ against speed for one friction curve, in a screen variant and a report
 * variant. curveChart creates the chart and its single series, adds the series to the chart, and
 * records the highest speed and the highest finite μ. Each public function then sets the locale,
 * ranges both axes from those highs through setRoundRange, and joins them with attachAxes.
 */
#include "lawchart.h"

#include <QChart>
#include <QFont>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "runchart.h"

namespace welkor {

namespace {

// The chart with the curve as one line, its axes still to be added; the
// highest speed and the highest finite μ of the points.
struct CurveChart {
    QChart* chart;
    QLineSeries* series;
    // Both highs start at 0, so an empty point list gives axes that setRange widens to the range 0
    // to 1.
    double mostKmh = 0;
    double mostMu = 0;
};

CurveChart curveChart(const std::vector<FrictionCurvePoint>& points, const QString& title) {
    CurveChart made{new QChart, new QLineSeries};
    made.chart->setTitle(title);
    made.chart->legend()->hide();
    made.series->setPen(QPen(QColor(0, 70, 160), 2));
    for (const FrictionCurvePoint& p : points) {
        made.series->append(p.speedKmh, p.mu);
        // A non-finite μ is still plotted but is kept out of the highest μ, so it cannot stretch
        // the axis.
        if (std::isfinite(p.mu)) {
            made.mostMu = std::max(made.mostMu, p.mu);
        }
        made.mostKmh = std::max(made.mostKmh, p.speedKmh);
    }
    made.chart->addSeries(made.series);
    return made;
}

// Axes can only be attached once the series is on the chart, which curveChart has already done.
void attachAxes(const CurveChart& made, QValueAxis* x, QValueAxis* y) {
    made.chart->addAxis(x, Qt::AlignBottom);
    made.chart->addAxis(y, Qt::AlignLeft);
    made.series->attachAxis(x);
    made.series->attachAxis(y);
}

}  // namespace

QChart* frictionCurveChart(const std::vector<FrictionCurvePoint>& points, const QString& title,
                           char decimalSeparator) {
    const CurveChart made = curveChart(points, title);
    made.chart->setLocale(chartLocale(decimalSeparator));
    made.chart->setLocalizeNumbers(true);
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("V [km/h]"));
    // A highest speed of 160 gives steps of 20, a range of 0 to 160 and 9 ticks with no decimals.
    setRoundRange(x, made.mostKmh);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("μ"));
    // A highest μ of 0.35 gives steps of 0.05, a range of 0 to 0.35 and labels with two decimals.
    setRoundRange(y, made.mostMu);
    attachAxes(made, x, y);
    return made.chart;
}

QChart* frictionCurvePaperChart(const std::vector<FrictionCurvePoint>& points, const QString& title,
                                double mostKmh, char decimalSeparator) {
    const CurveChart made = curveChart(points, title);
    made.chart->setLocale(chartLocale(decimalSeparator));
    made.chart->setLocalizeNumbers(true);
    QFont titleFont = made.chart->titleFont();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    made.chart->setTitleFont(titleFont);
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Prędkość [km/h]"));
    // The speed axis reaches at least the caller's mostKmh even when the points end lower.
    setRoundRange(x, std::max(mostKmh, made.mostKmh));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("μ [–]"));
    setRoundRange(y, made.mostMu);
    attachAxes(made, x, y);
    return made.chart;
}

}  // namespace welkor
