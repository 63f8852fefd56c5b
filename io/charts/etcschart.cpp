/*
 * Builds a chart of deceleration against speed with three lines: the conversion model's emergency
 * and service steps, drawn as stairs, and the simulated stop's samples. stairs turns each step
 * into a flat tread and clips it at the braking speed. makeEtcsDecelerationChart then puts all
 * three series on one shared pair of axes. It sizes the deceleration axis from the highest point
 * of any series. Axis numbers follow the separator through chartLocale.
 */
#include "etcschart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

#include "runchart.h"

namespace welkor {

namespace {

// The steps as stairs from standstill to `topKmh`.
QLineSeries* stairs(const BrakeSteps& steps, double topKmh, const QString& name, const QPen& pen) {
    // The series is returned unowned; addSeries on the chart later takes it over.
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    QList<QPointF> points;
    for (const DecelerationStep& step : steps.steps) {
        const double from = static_cast<double>(step.fromKmh);
        // The first step that starts at or above topKmh ends the stairs, and no later step is
        // drawn.
        if (from >= topKmh) {
            break;
        }
        // An open-ended step runs to topKmh, and any end above it is cut there. For example, a
        // step from 40 to 120 with topKmh 80 gives the points (40, d) and (80, d).
        const double to = std::min(step.toKmh ? static_cast<double>(*step.toKmh) : topKmh, topKmh);
        const double decel = static_cast<double>(step.decelerationMs2);
        // Two points with the same deceleration make the tread; the line from one step's end to
        // the next step's start makes the riser.
        points.append({from, decel});
        points.append({to, decel});
    }
    series->replace(points);
    return series;
}

}  // namespace

QChart* makeEtcsDecelerationChart(const ConversionModel& model,
                                  const std::vector<DemandSample>& samples, int speedKmh,
                                  char separator) {
    auto* chart = new QChart;
    chart->setTitle(
        QStringLiteral("Opóźnienie wg modelu ETCS i symulowane przy hamowaniu z %1 km/h")
            .arg(speedKmh));
    chart->setLocale(chartLocale(separator));
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Prędkość [km/h]"));
    chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Opóźnienie [m/s²]"));
    chart->addAxis(y, Qt::AlignLeft);

    // A speed of 0 or below still gives a speed range of 0 to 1, and steps from 0 are still drawn.
    const double top = std::max(static_cast<double>(speedKmh), 1.0);
    auto* emergency = stairs(model.emergency, top, QStringLiteral("ETCS: hamowanie nagłe"),
                             QPen(QColor(0xd6, 0x27, 0x28), 4));
    // The service brake dashed over the emergency brake's broader line: below
    // a λ of 135 the two are the same steps.
    auto* service = stairs(model.service, top, QStringLiteral("ETCS: hamowanie służbowe"),
                           QPen(QColor(0xff, 0x7f, 0x0e), 2, Qt::DashLine));
    auto* simulated = new QLineSeries;
    simulated->setName(QStringLiteral("Symulacja"));
    simulated->setPen(QPen(QColor(0x1f, 0x77, 0xb4), 2));
    QList<QPointF> points;
    double highest = 0;
    for (const DemandSample& sample : samples) {
        // Samples are stored in m/s and converted to km/h to share the axis with the steps, so 25
        // m/s becomes 90 km/h.
        const double speed = static_cast<double>(sample.speedMs) * 3.6;
        const double decel = static_cast<double>(sample.decelerationMs2);
        points.append({speed, decel});
        highest = std::max(highest, decel);
    }
    simulated->replace(points);
    // This loop raises highest by the step decelerations as well as by the samples.
    for (QLineSeries* series : {emergency, service, simulated}) {
        for (const QPointF& point : series->points()) {
            highest = std::max(highest, point.y());
        }
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    x->setRange(0, top);
    // Leaves 10% headroom above the highest value, so 1.2 gives 1.32. With no positive values the
    // axis runs from 0 to 1.
    y->setRange(0, highest > 0 ? highest * 1.1 : 1);
    // Nice numbers may widen both ranges to round ticks, so the speed axis can end above top.
    x->applyNiceNumbers();
    y->applyNiceNumbers();
    return chart;
}

}  // namespace welkor
