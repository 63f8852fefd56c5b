#pragma once
// The chart of a vehicle's run in the report, as the chart window draws it:
// stopping distance and time against the start speed for a sweep, the
// course of the stop for a single one. Needs a QApplication (the offscreen
// platform will do).

#include <QRectF>

#include "vehiclereport.h"

class QPainter;

namespace welkor {

// Draws into `area` of the painter's device as vector graphics. A single
// stop is run again on the report's sheet to trace its course; when that
// fails, the area states why instead.
void drawRunChart(QPainter& painter, const QRectF& area, const VehicleReport& vehicle);

}  // namespace welkor
