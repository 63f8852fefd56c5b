#include "lawchart.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace welkor {

QChart* frictionCurveChart(const std::vector<FrictionCurvePoint>& points, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    auto* series = new QLineSeries;
    series->setPen(QPen(QColor(0, 70, 160), 2));
    double mostMu = 0;
    double mostKmh = 0;
    for (const FrictionCurvePoint& p : points) {
        series->append(p.speedKmh, p.mu);
        if (std::isfinite(p.mu)) {
            mostMu = std::max(mostMu, p.mu);
        }
        mostKmh = std::max(mostKmh, p.speedKmh);
    }
    chart->addSeries(series);
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("V [km/h]"));
    x->setRange(0, mostKmh > 0 ? mostKmh : 1);
    x->setLabelFormat(QStringLiteral("%.0f"));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("μ"));
    // Up to the next tenth above the highest μ.
    y->setRange(0, std::max(0.1, std::ceil(mostMu * 10 + 1e-9) / 10));
    y->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    return chart;
}

}  // namespace welkor
