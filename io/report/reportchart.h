#pragma once
// The charts of a vehicle's report: its run, as the chart window draws it
// (stopping distance and time against the start speed for a sweep, the
// course of the stop for a single one), its friction law's curve and its
// margin study. Needs a QApplication (the offscreen platform will do).

#include <QRectF>

#include "vehiclereport.h"

class QPainter;

namespace welkor {

// Draws into `area` of the painter's device as vector graphics. A single
// stop is run again on the report's sheet to trace its course; when that
// fails, the area states why instead.
void drawRunChart(QPainter& painter, const QRectF& area, const VehicleReport& vehicle);

// Draws the curve of the vehicle's friction law (μ against speed) into
// `area`, as vector graphics.
void drawFrictionCurveChart(QPainter& painter, const QRectF& area, const ReportFrictionCurve& curve,
                            char decimalSeparator);

// Draws the charts of the report's margin study (the tolerance band and the
// Monte Carlo histogram, side by side) into `area`, as vector graphics.
void drawMarginsCharts(QPainter& painter, const QRectF& area, const VehicleReport& vehicle);

}  // namespace welkor
