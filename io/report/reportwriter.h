#pragma once
// The brake report of one vehicle, or of several in one document, written
// as a PDF: A4 portrait, Polish, with the program's name, the title and the
// page numbers on every page, the fonts embedded and the text selectable.
// Needs a QApplication for the chart (the offscreen platform will do).

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "reportchart.h"
#include "vehiclereport.h"

class QPainter;

namespace welkor {

// Draws the chart of a vehicle's run into the given rectangle (device
// units of the painter) as vector graphics.
using ReportChartDrawer =
    std::function<void(QPainter& painter, const QRectF& area, const VehicleReport& vehicle)>;

struct ReportOptions {
    // The date and time of writing shown in the report; now when invalid.
    QDateTime writtenAt;
    // The chart of each run with stops, as the chart window draws it; none
    // is drawn when empty.
    ReportChartDrawer chart = drawRunChart;
    // Several vehicles side by side on a first page of their own, before
    // the vehicles' reports; none for a report without one.
    std::optional<ReportSummary> summary;
};

// Writes the report to `path`: each vehicle starts on a new page, the table
// of stops continues across pages with its header repeated. The file is
// written whole or not at all (an existing file stays as it was on any
// failure); "-" writes it to standard output. Throws FileError.
void writeVehicleReport(const std::vector<VehicleReport>& vehicles, const QString& path,
                        const ReportOptions& options = {});

}  // namespace welkor
