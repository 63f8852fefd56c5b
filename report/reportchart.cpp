#include "reportchart.h"

#include <QChartView>
#include <QPainter>

#include <exception>

#include "runchart.h"

namespace welkor {

void drawRunChart(QPainter& painter, const QRectF& area, const VehicleReport& vehicle) {
    ChartedRun run;
    try {
        run = chartedRun(vehicle.runSheet, vehicle.sweep, vehicle.stops,
                         QString::fromStdString(vehicle.vehicleName), vehicle.decimalSeparator);
    } catch (const std::exception& error) {
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Wykres niedostępny: ") + QString::fromUtf8(error.what()));
        return;
    }
    // Laid out in a view of the area's size, as the chart window lays it
    // out, then drawn item by item into the painter.
    QChartView view(makeRunChart({run}, vehicle.decimalSeparator));
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(area.size().toSize());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    view.render(&painter, area, view.rect());
}

}  // namespace welkor
