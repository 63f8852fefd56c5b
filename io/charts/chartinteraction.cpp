/*
 * Wires a chart's legend markers and lines to the mouse. Clicking a marker toggles its series by
 * name. Each line is mapped to its run by position, so that hovering shows that run's tooltip. The
 * runs are copied into a shared vector kept alive by the hover handlers, so the caller's vector
 * need not outlive the chart.
 */
#include "chartinteraction.h"

#include <QChart>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolTip>

#include <memory>

namespace welkor {

void makeInteractive(QChart* chart, const std::vector<ChartedRun>& allRuns, char decimalSeparator,
                     QWidget* tooltipParent) {
    for (QLegendMarker* marker : chart->legend()->markers()) {
        // The chart is the connection's context, so the handler goes away with the chart.
        QObject::connect(marker, &QLegendMarker::clicked, chart, [chart, marker] {
            QAbstractSeries* series = marker->series();
            setSeriesShown(chart, series->name(), !series->isVisible());
        });
    }
    if (allRuns.empty()) {
        return;
    }
    // The series come in the runs' order, a fixed number per run.
    auto runs = std::make_shared<const std::vector<ChartedRun>>(runsOfOneKind(allRuns));
    const QList<QAbstractSeries*> series = chart->series();
    // For example, six series over three runs give two per run, so series 4 maps to run 2.
    const qsizetype perRun = runs->empty() ? 1 : series.size() / qsizetype(runs->size());
    for (qsizetype i = 0; i < series.size(); ++i) {
        auto* line = qobject_cast<QLineSeries*>(series[i]);
        const std::size_t runIndex = static_cast<std::size_t>(i / perRun);
        QObject::connect(
            line, &QXYSeries::hovered, chart,
            [runs, runIndex, decimalSeparator, tooltipParent](const QPointF& point, bool entered) {
                // Leaving a line hides the tooltip.
                if (!entered) {
                    QToolTip::hideText();
                    return;
                }
                const QString text = tooltipAt((*runs)[runIndex], point.x(), decimalSeparator);
                QToolTip::showText(QCursor::pos(), text, tooltipParent);
            });
    }
}

}  // namespace welkor
