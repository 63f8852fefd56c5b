#include "reportchart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPainter>

#include <exception>

#include "designcharts.h"
#include "errors.h"
#include "lawchart.h"
#include "numberformat.h"
#include "runchart.h"

namespace welkor {

namespace {

// A chart (taken over) laid out in a view of the area's size, the page's
// own units, so that its texts have the size they have on paper; then drawn
// item by item into the painter. On paper the chart needs no frame or
// margins of a window around it, and its axes no more ticks than their
// labels have room for.
void drawOnPaper(QPainter& painter, const QRectF& area, QChart* chart) {
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setContentsMargins(0, 0, 0, 0);
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(area.size().toSize());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    fitTicksToRoom(chart);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    view.render(&painter, area, view.rect());
}

}  // namespace

void drawRunChart(QPainter& painter, const QRectF& area, const VehicleReport& vehicle) {
    ChartedRun run;
    try {
        run = chartedRun(vehicle.runNumbers, vehicle.sweep, vehicle.stops,
                         QString::fromStdString(shortenedForPage(vehicle.vehicleName)),
                         vehicle.interruptedAtMs);
    } catch (const std::exception& error) {
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Wykres niedostępny: ") + QString::fromUtf8(error.what()));
        return;
    }
    drawOnPaper(painter, area, makeRunChart({run}, vehicle.decimalSeparator));
}

void drawFrictionCurveChart(QPainter& painter, const QRectF& area, const ReportFrictionCurve& curve,
                            char decimalSeparator) {
    const QString title =
        QString::fromUtf8(curve.material) +
        QStringLiteral(" — μ(V) przy sile nacisku klocka %1 kN")
            .arg(QString::fromStdString(formatFixed(curve.forceKn, 15, 2, decimalSeparator)));
    drawOnPaper(painter, area,
                frictionCurvePaperChart(curve.points, title, curve.mostKmh, decimalSeparator));
}

void drawMarginsCharts(QPainter& painter, const QRectF& area, const VehicleReport& vehicle) {
    if (!vehicle.design.margins) {
        return;
    }
    const MarginsStudy& study = *vehicle.design.margins;
    const qreal half = area.width() / 2;
    QChart* charts[] = {makeTornadoChart(study, vehicle.decimalSeparator),
                        makeHistogramChart(study, vehicle.decimalSeparator)};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < 2; ++i) {
        QChart* chart = charts[i];
        chart->setBackgroundRoundness(0);
        chart->setMargins(QMargins(0, 0, 0, 0));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        QChartView view(chart);
        view.setRenderHint(QPainter::Antialiasing);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(QSizeF(half, area.height()).toSize());
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        view.render(&painter, QRectF(area.left() + i * half, area.top(), half, area.height()),
                    view.rect());
    }
}

}  // namespace welkor
