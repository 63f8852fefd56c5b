/*
 * Builds the two assessment charts on Qt Charts from stored assessment values. The λ curve chart
 * first scans every curve row and every vehicle stop to find the span of stopping distances, then
 * fixes two logarithmic axes, then adds one line per known speed and one scatter series per
 * vehicle. Every series is added to the chart before it is attached to the axes, and all are
 * created with `new` and handed to the chart. The demand chart plots deceleration and τ against
 * time on a shared time axis with separate left and right value axes.
 */
#include "assessmentcharts.h"

#include <QChart>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "exactmath.h"
#include "runchart.h"

namespace welkor {

namespace {

// λ from 10 % to 300 %: from a weak brake to beyond any vehicle's.
constexpr double kLowestLambda = 10;
constexpr double kHighestLambda = 300;
constexpr int kCurvePoints = 80;

const QColor kCurveColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                                QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28)};
const QColor kVehicleColours[] = {QColor(0x00, 0x00, 0x00), QColor(0x94, 0x67, 0xbd),
                                  QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2),
                                  QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                                  QColor(0x17, 0xbe, 0xcf)};

// Picks the curve's C coefficient, the single-vehicle one or otherwise the train one; curveD does
// the same for D.
Extended curveC(const LambdaCurveRow& row, LambdaCurve curve) {
    return curve == LambdaCurve::SingleVehicle ? row.singleC : row.trainC;
}

Extended curveD(const LambdaCurveRow& row, LambdaCurve curve) {
    return curve == LambdaCurve::SingleVehicle ? row.singleD : row.trainD;
}

// A base-10 axis whose labels carry no decimals; eight minor ticks split each decade. The axis is
// added to the chart here so that series can be attached to it later.
QLogValueAxis* logAxis(QChart* chart, const QString& title, Qt::Alignment side, double low,
                       double high) {
    auto* axis = new QLogValueAxis;
    axis->setTitleText(title);
    axis->setBase(10);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setMinorTickCount(8);
    axis->setRange(low, high);
    chart->addAxis(axis, side);
    return axis;
}

// The chart's locale comes from the separator, and number localisation is switched on so that axis
// labels use that separator.
QChart* newChart(const QString& title, char separator) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setLocale(chartLocale(separator));
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

}  // namespace

QChart* makeLambdaCurveChart(const std::vector<ChartedAssessment>& vehicles, LambdaCurve curve,
                             const std::vector<int>& speedsKmh, char separator) {
    // A stopping distance on a curve is C / (λ + D), so the shortest distance lies at the highest
    // λ and the longest at the lowest. For example, with C = 3000 and D = 0, the curve spans 10 m
    // at λ = 300 up to 300 m at λ = 10.
    QChart* chart =
        newChart(QStringLiteral("Krzywa oceny: ") + QString::fromUtf8(lambdaCurveInfo(curve).label),
                 separator);
    // The distances the curves span over the λ shown, widened to powers of
    // ten so that the axis has whole decades.
    double lowest = 1e9, highest = 0;
    // Speeds with no curve row add nothing to the span.
    for (int speed : speedsKmh) {
        if (const LambdaCurveRow* row = lambdaCurveRow(speed)) {
            const double c = static_cast<double>(curveC(*row, curve));
            const double d = static_cast<double>(curveD(*row, curve));
            lowest = std::min(lowest, c / (kHighestLambda + d));
            highest = std::max(highest, c / (kLowestLambda + d));
        }
    }
    // Stop distances widen the span so that every vehicle point fits on the y axis.
    for (const ChartedAssessment& vehicle : vehicles) {
        for (const AssessedStop& stop : vehicle.stops) {
            lowest = std::min(lowest, static_cast<double>(stop.record.distanceM));
            highest = std::max(highest, static_cast<double>(stop.record.distanceM));
        }
    }
    // With no curve row and no stop, highest is still 0, and a NaN also fails this test. Either
    // way the axis falls back to 100–10000 m.
    if (!(highest > 0)) {
        lowest = 100;
        highest = 10000;
    }
    QLogValueAxis* x = logAxis(chart, QStringLiteral("Procent masy hamującej λ [%]"),
                               Qt::AlignBottom, kLowestLambda, kHighestLambda);
    // From the power of ten at or below the shortest distance to the one at
    // or above the longest, found without a logarithm.
    const double below = powerOfTenAtMost(highest);
    // The bottom is kept at 1 m or above, since a log axis needs positive ends. The top goes one
    // decade above `below` unless highest already equals it: if powerOfTenAtMost(250) gives 100,
    // the top is 1000, but 1000 itself stays 1000.
    QLogValueAxis* y =
        logAxis(chart, QStringLiteral("Droga hamowania [m]"), Qt::AlignLeft,
                powerOfTenAtMost(std::max(lowest, 1.0)), below < highest ? below * 10 : below);

    int index = 0;
    for (int speed : speedsKmh) {
        const LambdaCurveRow* row = lambdaCurveRow(speed);
        if (row == nullptr) {
            continue;
        }
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("%1 km/h").arg(speed));
        // The colour index counts only the speeds that have a row, so a missing speed leaves no
        // gap in the palette; past four lines the colours repeat.
        line->setPen(QPen(kCurveColours[index++ % std::size(kCurveColours)], 2));
        const double c = static_cast<double>(curveC(*row, curve));
        const double d = static_cast<double>(curveD(*row, curve));
        QList<QPointF> points;
        // λ for point i is 10 · 30^(i/80). So i = 0 gives 10, i = 80 gives 300, and i = 40 gives
        // about 54.8.
        for (int i = 0; i <= kCurvePoints; ++i) {
            // Evenly spaced on the logarithmic axis, by the program's own
            // power, the same on every processor.
            const double lambda = static_cast<double>(
                kLowestLambda * power(static_cast<Extended>(kHighestLambda) / kLowestLambda,
                                      static_cast<Extended>(i) / kCurvePoints));
            points.append({lambda, c / (lambda + d)});
        }
        line->replace(points);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    // The vehicles restart the count on their own palette of seven colours.
    index = 0;
    for (const ChartedAssessment& vehicle : vehicles) {
        auto* dots = new QScatterSeries;
        dots->setName(vehicle.name);
        dots->setMarkerSize(10);
        const QColor colour = kVehicleColours[index++ % std::size(kVehicleColours)];
        dots->setColor(colour);
        dots->setBorderColor(colour);
        QList<QPointF> points;
        for (const AssessedStop& stop : vehicle.stops) {
            const double lambda = static_cast<double>(stop.lambdaPercent);
            // As the header states, a stop whose λ is not above 1 % is left out. Other stops are
            // kept even when their λ lies outside the 10–300 axis range.
            if (lambda > 1) {
                points.append({lambda, static_cast<double>(stop.record.distanceM)});
            }
        }
        dots->replace(points);
        chart->addSeries(dots);
        dots->attachAxis(x);
        dots->attachAxis(y);
    }
    return chart;
}

QChart* makeDemandChart(const std::vector<DemandSample>& samples, int speedKmh, char separator) {
    QChart* chart = newChart(
        QStringLiteral("Przebieg hamowania z %1 km/h: opóźnienie i przyczepność τ").arg(speedKmh),
        separator);
    // The time axis is shared. Deceleration uses the left axis and τ the right one, so the two
    // scales stay independent.
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Czas [s]"));
    chart->addAxis(x, Qt::AlignBottom);
    auto* deceleration = new QValueAxis;
    deceleration->setTitleText(QStringLiteral("Opóźnienie [m/s²]"));
    chart->addAxis(deceleration, Qt::AlignLeft);
    auto* tau = new QValueAxis;
    tau->setTitleText(QStringLiteral("τ"));
    chart->addAxis(tau, Qt::AlignRight);

    auto* a = new QLineSeries;
    a->setName(QStringLiteral("Opóźnienie"));
    a->setPen(QPen(QColor(0x1f, 0x77, 0xb4), 2));
    auto* t = new QLineSeries;
    t->setName(QStringLiteral("τ"));
    t->setPen(QPen(QColor(0xd6, 0x27, 0x28), 2));
    QList<QPointF> aPoints, tPoints;
    double maxTime = 0, maxA = 0, maxTau = 0;
    for (const DemandSample& sample : samples) {
        const double time = static_cast<double>(sample.timeS);
        const double value = static_cast<double>(sample.decelerationMs2);
        aPoints.append({time, value});
        maxTime = std::max(maxTime, time);
        maxA = std::max(maxA, value);
        // A sample without τ adds only to the deceleration line, so the τ line can hold fewer
        // points.
        if (sample.tau) {
            tPoints.append({time, static_cast<double>(*sample.tau)});
            maxTau = std::max(maxTau, static_cast<double>(*sample.tau));
        }
    }
    a->replace(aPoints);
    t->replace(tPoints);
    chart->addSeries(a);
    chart->addSeries(t);
    a->attachAxis(x);
    a->attachAxis(deceleration);
    t->attachAxis(x);
    t->attachAxis(tau);
    // Every range starts at 0. An empty or all-zero input still gets a nonzero span: 1 s, 1 m/s²
    // or 0.2. Otherwise 10 % headroom lies above the largest value before the ends are rounded.
    x->setRange(0, maxTime > 0 ? maxTime : 1);
    deceleration->setRange(0, maxA > 0 ? maxA * 1.1 : 1);
    tau->setRange(0, maxTau > 0 ? maxTau * 1.1 : 0.2);
    deceleration->applyNiceNumbers();
    tau->applyNiceNumbers();
    x->applyNiceNumbers();
    return chart;
}

}  // namespace welkor
