#pragma once
// Charts of finished brake test runs, drawn with Qt Charts from the figures
// the run stored (the stops' singles, the trace samples' singles), never
// from a recalculation.
//
//   A sweep: stopping distance (left axis, m) and stopping time (right axis,
//   s) against the start speed (km/h), one point per stop, joined by lines.
//   One stop: speed (left axis, km/h), brake pipe and brake cylinder
//   (right axis, bar) against the time (s); the distance (m, its own axis)
//   as a fourth series, hidden until switched on in the legend.
//
// Several runs of one kind share a chart, each with its own line style and
// named by its label; numbers on the axes and in the tooltips carry the
// decimal separator in force. A run that the user stopped says so in its
// label, in the title and in the legend.

#include <QLocale>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

#include "sheetnumbers.h"
#include "stoptrace.h"
#include "testrun.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QValueAxis;
class QWidget;
QT_END_NAMESPACE

namespace welkor {

// One finished run as a chart shows it.
struct ChartedRun {
    QString vehicle;                // the vehicle's name ("bez nazwy" when it has none)
    bool sweep = false;             // a sweep of stops, or a single stop
    std::vector<StopRecord> stops;  // every finished stop of the run
    StopTrace trace;                // a single stop: its course; empty for a sweep
    // The start speed (m/s) of the stop during which the user stopped the
    // run; none for a run that ended by itself.
    std::optional<float> interruptedAtMs;

    // "<vehicle> — seria do 120,00 km/h" or "<vehicle> — hamowanie z 100,00 km/h";
    // "<vehicle> — seria przerwana przy 85,00 km/h" for a run the user stopped.
    QString label(char decimalSeparator) const;
};

// A run's data for the chart: its stops, and for a single stop the trace of
// that stop on the sheet's numbers as the run read them; the start speed of
// the stop the user stopped it in, if so. Throws what tracing the stop
// throws.
ChartedRun chartedRun(const SheetNumbers& sheet, bool sweep, std::vector<StopRecord> stops,
                      const QString& vehicle, std::optional<float> interruptedAtMs = std::nullopt);

inline constexpr QSize kDefaultPlotSize{1200, 800};

// A new chart of the runs (all of one kind: that of the first run; runs of
// the other kind are left out). A run without stops draws nothing.
QChart* makeRunChart(const std::vector<ChartedRun>& runs, char decimalSeparator);

// The runs a chart of `runs` draws: those of the first run's kind, in order;
// the chart's series come in their order, the same number for each.
std::vector<ChartedRun> runsOfOneKind(const std::vector<ChartedRun>& runs);

// The figures of the run's point nearest to `x` (a start speed in km/h for
// a sweep, a time in s for a stop), as a tooltip shows them.
QString tooltipAt(const ChartedRun& run, double x, char decimalSeparator);

// Shows or hides a series of the chart by its name, keeping its legend
// marker (dimmed while hidden) so that it can be switched on again.
void setSeriesShown(QChart* chart, const QString& seriesName, bool shown);

// For a chart drawn at a fixed size (a report's page, a file): each value
// axis keeps as many of its round steps as its tick labels have room for at
// the chart's size, so that every label is drawn whole rather than cut to
// "...". Call it once the chart is in a view of its final size.
void fitTicksToRoom(QChart* chart);

// The largest power of ten not above a positive finite x, found by
// comparisons with powers made exactly, never by a logarithm.
double powerOfTenAtMost(double x);

// Sets a value axis from 0 to a round figure at or above `high` in round
// steps (1, 2, 2,5 or 5 times a power of ten), its labels with as many
// decimals as the step needs, as the run charts' axes are; fitTicksToRoom
// thins those steps on a chart drawn at a fixed size.
void setRoundRange(QValueAxis* axis, double high);

// Draws the chart of the runs into a file: PNG, SVG or PDF by the file's
// extension (any case; "-", standard output, is PNG), `size` pixels at 96 dpi
// (a PDF page of that size in points at 72 per inch), written whole or not
// at all. Needs a QApplication (the offscreen platform will do). Throws
// FileError.
void saveRunChart(const std::vector<ChartedRun>& runs, const QString& path, char decimalSeparator,
                  QSize size = kDefaultPlotSize);

// Several charts laid out in one widget (each view at its place), drawn as
// saveRunChart draws one; `title` names the document. Throws FileError.
void saveChartPanel(QWidget& panel, const QString& title, const QString& path);
// The locale a chart's axes write their numbers with: the separator in
// force, no grouping of thousands.
QLocale chartLocale(char decimalSeparator);
// The chart a view shows, as it shows it (series switched off stay off), at
// the view's size. Throws FileError.
void saveChartView(QChartView* view, const QString& path);

}  // namespace welkor
