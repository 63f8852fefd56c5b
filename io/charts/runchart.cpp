#include "runchart.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QIODevice>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "filewriter.h"
#include "numberformat.h"
#include "outputname.h"
#include "sheetnumbers.h"
#include "stoplog.h"
#include "units.h"

namespace welkor {

namespace {

constexpr int kScreenDpi = 96;

const QString kSpeedAxis = QStringLiteral("Prędkość początkowa [km/h]");
const QString kDistanceAxis = QStringLiteral("Droga hamowania [m]");
const QString kTimeAxis = QStringLiteral("Czas hamowania [s]");
const QString kStopTimeAxis = QStringLiteral("Czas [s]");
const QString kStopSpeedAxis = QStringLiteral("Prędkość [km/h]");
const QString kPressureAxis = QStringLiteral("Ciśnienie [bar]");
const QString kStopDistanceAxis = QStringLiteral("Droga [m]");

const QString kDistanceSeries = QStringLiteral("Droga hamowania");
const QString kTimeSeries = QStringLiteral("Czas hamowania");
const QString kSpeedSeries = QStringLiteral("Prędkość");
const QString kPipeSeries = QStringLiteral("Przewód hamulcowy");
const QString kCylinderSeries = QStringLiteral("Siłownik hamulcowy");
const QString kStopDistanceSeries = QStringLiteral("Droga");

// One colour per quantity, one line style per run.
const QColor kBlue(0x1f, 0x77, 0xb4), kOrange(0xff, 0x7f, 0x0e), kRed(0xd6, 0x27, 0x28),
    kGreen(0x2c, 0xa0, 0x2c), kGrey(0x59, 0x59, 0x59);
constexpr Qt::PenStyle kRunStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                       Qt::DashDotDotLine};

// The km/h of a stored single speed as the log forms it, then rounded once
// to the double a chart point holds.
double kmh(float speedMs) {
    return static_cast<double>(kmhOf(speedMs));
}

QString fixed(Extended value, int precision, int decimals, char separator) {
    return QString::fromStdString(formatFixed(value, precision, decimals, separator));
}

// The run's label among the runs, with " (2)", " (3)" ... after the
// vehicle's name where an earlier run has the same label already (two vehicles of one name, one run
// made twice), so that every run has a legend entry of its own.
QString distinctLabel(const std::vector<ChartedRun>& runs, const ChartedRun& run, char separator) {
    const QString label = run.label(separator);
    int same = 1;
    for (const ChartedRun& earlier : runs) {
        if (&earlier == &run) {
            break;
        }
        same += earlier.label(separator) == label ? 1 : 0;
    }
    if (same == 1) {
        return label;
    }
    ChartedRun numbered;  // the label's own wording, the number after the name
    numbered.vehicle = QStringLiteral("%1 (%2)").arg(run.vehicle).arg(same);
    numbered.sweep = run.sweep;
    numbered.interruptedAtMs = run.interruptedAtMs;
    if (!run.stops.empty()) {
        numbered.stops = {run.stops.back()};
    }
    return numbered.label(separator);
}

}  // namespace

QLocale chartLocale(char decimalSeparator) {
    // The axes write their numbers through the chart's locale: Polish has
    // the comma, C the point; neither groups thousands on an axis.
    QLocale locale =
        decimalSeparator == ',' ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

namespace {

// The label names the run among several, and says whether it was stopped;
// one run that was stopped says so in its legend too.
QString seriesName(const QString& quantity, const std::vector<ChartedRun>& runs,
                   const ChartedRun& run, char separator) {
    if (runs.size() > 1) {
        return quantity + QStringLiteral(" (") + distinctLabel(runs, run, separator) + u')';
    }
    return run.interruptedAtMs ? quantity + QStringLiteral(" (test przerwany)") : quantity;
}

// The start speed of a stop as its log line shows it.
QString startSpeedText(float speedMs, char separator) {
    return QString::fromStdString(stopLogFields({speedMs, 0, 0, 0}, separator).startSpeedKmh);
}

QLineSeries* addSeries(QChart* chart, const QString& name, const QColor& colour, int runIndex,
                       QAbstractAxis* x, QAbstractAxis* y) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour, 2);
    pen.setStyle(kRunStyles[runIndex % std::size(kRunStyles)]);
    series->setPen(pen);
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    return series;
}

QValueAxis* addAxis(QChart* chart, const QString& title, Qt::Alignment side) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    chart->addAxis(axis, side);
    return axis;
}

// The highest value an axis must show, kept on the axis for fitTicksToRoom.
const char* const kAxisHigh = "welkorAxisHigh";
constexpr int kMostSteps = 10;

// From 0 to a round figure at or above `high`, in at most `mostSteps` steps
// of 1, 2, 2.5 or 5 times a power of ten; the labels show as many decimals
// as the step needs. A last point a hair above a round figure (the
// 120.00002 km/h from a single speed) does not take the axis one step
// further.
void setRange(QValueAxis* axis, double high, int mostSteps = kMostSteps) {
    if (!(high > 0)) {
        high = 1;
    }
    axis->setProperty(kAxisHigh, high);
    double step = powerOfTenAtMost(high / mostSteps);
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (high / (step * factor) <= mostSteps + 1e-3) {
            step *= factor;
            break;
        }
    }
    const int steps = static_cast<int>(std::ceil(high / step - 1e-3));
    axis->setRange(0, steps * step);
    axis->setTickCount(steps + 1);
    axis->setMinorTickCount(0);
    int decimals = 0;
    for (double scaled = step; decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-6;
         scaled *= 10) {
        ++decimals;
    }
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + u'f');
}

// The tick labels the chart's axes show cut short ("..." for the whole
// label, or at its end), below the plot area (the time or speed axis) and
// beside it (the others).
struct CutLabels {
    bool below = false;
    bool beside = false;
};

CutLabels cutLabels(QChart* chart) {
    const QString ellipsis = QStringLiteral("...");
    CutLabels cut;
    for (QGraphicsItem* item : chart->scene()->items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible() || !chart->isAncestorOf(text)) {
            continue;
        }
        // A tick label is (what is left of) a number; the titles and the
        // legend are words.
        const QString shown = text->toPlainText();
        bool cutNumber = shown.endsWith(ellipsis);
        for (const QChar c : shown.chopped(cutNumber ? ellipsis.size() : 0)) {
            cutNumber = cutNumber && QStringLiteral("0123456789,.-+e").contains(c);
        }
        if (!cutNumber) {
            continue;
        }
        if (text->sceneBoundingRect().center().y() > chart->plotArea().bottom()) {
            cut.below = true;
        } else {
            cut.beside = true;
        }
    }
    return cut;
}

void buildSweepChart(QChart* chart, const std::vector<ChartedRun>& runs, char separator) {
    QValueAxis* x = addAxis(chart, kSpeedAxis, Qt::AlignBottom);
    QValueAxis* distance = addAxis(chart, kDistanceAxis, Qt::AlignLeft);
    QValueAxis* time = addAxis(chart, kTimeAxis, Qt::AlignRight);
    double maxKmh = 0, maxDistance = 0, maxTime = 0;
    int index = 0;
    for (const ChartedRun& run : runs) {
        QLineSeries* d = addSeries(chart, seriesName(kDistanceSeries, runs, run, separator), kBlue,
                                   index, x, distance);
        QLineSeries* t = addSeries(chart, seriesName(kTimeSeries, runs, run, separator), kOrange,
                                   index, x, time);
        QList<QPointF> dPoints, tPoints;
        for (const StopRecord& stop : run.stops) {
            const double v = kmh(stop.startSpeedMs);
            dPoints.append({v, static_cast<double>(stop.distanceM)});
            tPoints.append({v, static_cast<double>(stop.timeS)});
            maxKmh = std::max(maxKmh, v);
            maxDistance = std::max(maxDistance, static_cast<double>(stop.distanceM));
            maxTime = std::max(maxTime, static_cast<double>(stop.timeS));
        }
        d->replace(dPoints);
        t->replace(tPoints);
        for (QLineSeries* s : {d, t}) {
            s->setPointsVisible(true);
            s->setMarkerSize(4);
        }
        ++index;
    }
    setRange(x, maxKmh);
    setRange(distance, maxDistance);
    setRange(time, maxTime);
}

void buildStopChart(QChart* chart, const std::vector<ChartedRun>& runs, char separator) {
    QValueAxis* x = addAxis(chart, kStopTimeAxis, Qt::AlignBottom);
    QValueAxis* speed = addAxis(chart, kStopSpeedAxis, Qt::AlignLeft);
    QValueAxis* pressure = addAxis(chart, kPressureAxis, Qt::AlignRight);
    QValueAxis* distance = addAxis(chart, kStopDistanceAxis, Qt::AlignRight);
    double maxTime = 0, maxKmh = 0, maxBar = 5, maxDistance = 0;
    QStringList distanceSeries;
    int index = 0;
    for (const ChartedRun& run : runs) {
        QLineSeries* v = addSeries(chart, seriesName(kSpeedSeries, runs, run, separator), kBlue,
                                   index, x, speed);
        QLineSeries* p = addSeries(chart, seriesName(kPipeSeries, runs, run, separator), kRed,
                                   index, x, pressure);
        QLineSeries* c = addSeries(chart, seriesName(kCylinderSeries, runs, run, separator), kGreen,
                                   index, x, pressure);
        QLineSeries* d = addSeries(chart, seriesName(kStopDistanceSeries, runs, run, separator),
                                   kGrey, index, x, distance);
        QList<QPointF> vPoints, pPoints, cPoints, dPoints;
        for (const TraceSample& s : run.trace.samples) {
            const double t = s.timeS;
            const double kmhValue = static_cast<double>(speedKmh(s));
            vPoints.append({t, kmhValue});
            pPoints.append({t, static_cast<double>(s.pipeBar)});
            cPoints.append({t, static_cast<double>(s.cylinderBar)});
            dPoints.append({t, static_cast<double>(s.distanceM)});
            maxTime = std::max(maxTime, t);
            maxKmh = std::max(maxKmh, kmhValue);
            maxBar = std::max(
                {maxBar, static_cast<double>(s.pipeBar), static_cast<double>(s.cylinderBar)});
            maxDistance = std::max(maxDistance, static_cast<double>(s.distanceM));
        }
        v->replace(vPoints);
        p->replace(pPoints);
        c->replace(cPoints);
        d->replace(dPoints);
        distanceSeries.append(d->name());
        ++index;
    }
    setRange(x, maxTime);
    setRange(speed, maxKmh);
    setRange(pressure, maxBar);
    setRange(distance, maxDistance);
    for (const QString& name : distanceSeries) {
        setSeriesShown(chart, name, false);
    }
}

// The nearest index in increasing x values.
template <class Get>
std::size_t nearest(std::size_t count, double x, Get xAt) {
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (xAt(mid) < x) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low == count) {
        return count - 1;
    }
    if (low > 0 && x - xAt(low - 1) < xAt(low) - x) {
        return low - 1;
    }
    return low;
}

QString sweepTooltip(const ChartedRun& run, std::size_t i, char separator) {
    // The stop's figures as its log line shows them.
    const StopLogFields fields = stopLogFields(run.stops[i], separator);
    return run.label(separator) + QStringLiteral("\nPrędkość początkowa: ") +
           QString::fromStdString(fields.startSpeedKmh) +
           QStringLiteral(" km/h\nDroga hamowania: ") + QString::fromStdString(fields.distanceM) +
           QStringLiteral(" m\nCzas hamowania: ") + QString::fromStdString(fields.timeS) +
           QStringLiteral(" s");
}

QString stopTooltip(const ChartedRun& run, std::size_t i, char separator) {
    const TraceSample& s = run.trace.samples[i];
    return run.label(separator) + QStringLiteral("\nKrok ") + QString::number(s.step) +
           QStringLiteral(", czas: ") + fixed(s.timeS, 8, 3, separator) +
           QStringLiteral(" s\nPrędkość: ") + fixed(speedKmh(s), 8, 2, separator) +
           QStringLiteral(" km/h\nPrzewód hamulcowy: ") + fixed(s.pipeBar, 8, 4, separator) +
           QStringLiteral(" bar\nSiłownik hamulcowy: ") + fixed(s.cylinderBar, 8, 4, separator) +
           QStringLiteral(" bar\nDroga: ") + fixed(s.distanceM, 8, 2, separator) +
           QStringLiteral(" m\nNacisk klocka: ") + fixed(s.blockForceKn, 8, 3, separator) +
           QStringLiteral(" kN");
}

// Renders the view into the painter's whole device of `size` pixels.
void renderView(QWidget& view, QPainter& painter, QSize size) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (auto* chartView = qobject_cast<QChartView*>(&view)) {
        chartView->render(&painter, QRectF(QPointF(0, 0), size), view.rect());
    } else {
        // A panel of views: each draws itself at its place.
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
}

// The kind of file by its name's extension; standard output takes a PNG.
ChartFile chartKindOf(const QString& path) {
    if (const std::optional<ChartFile> kind = chartFileOf(path)) {
        return *kind;
    }
    throw FileError(
        QStringLiteral("Nieznany rodzaj pliku wykresu: %1 (obsługiwane: .png, .svg, .pdf)")
            .arg(path));
}

// Draws the view into the device in the file's kind. What the PDF and SVG
// writers cannot tell of their device, the device itself reports.
void drawInto(QIODevice& device, ChartFile kind, QWidget& view, const QString& title,
              const QString& path) {
    const QSize size = view.size();
    QPainter painter;
    switch (kind) {
        case ChartFile::Png: {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.setDotsPerMeterX(qRound(kScreenDpi / 0.0254));
            image.setDotsPerMeterY(qRound(kScreenDpi / 0.0254));
            image.fill(Qt::white);
            painter.begin(&image);
            renderView(view, painter, size);
            painter.end();
            // Encoded in memory, then written: libpng meets no failed write
            // (from which Qt's PNG writer does not recover its memory); the
            // device reports it.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG")) {
                throw writeError(path, QStringLiteral("nie udało się zakodować obrazu PNG"));
            }
            device.write(png);
            return;
        }
        case ChartFile::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setResolution(kScreenDpi);
            svg.setTitle(title);
            if (!painter.begin(&svg)) {
                throw writeError(path, QStringLiteral("nie udało się rozpocząć rysunku SVG"));
            }
            renderView(view, painter, size);
            painter.end();
            return;
        }
        case ChartFile::Pdf: {
            QPdfWriter pdf(&device);
            // One page of the chart's size at 96 dpi, i.e. 0.75 pt per pixel.
            pdf.setResolution(kScreenDpi);
            pdf.setPageSize(QPageSize(
                QSizeF(size.width() * 72.0 / kScreenDpi, size.height() * 72.0 / kScreenDpi),
                QPageSize::Point, QString(), QPageSize::ExactMatch));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setTitle(title);
            if (!painter.begin(&pdf)) {
                throw writeError(path, QStringLiteral("nie udało się rozpocząć dokumentu PDF"));
            }
            renderView(view, painter, size);
            if (!painter.end()) {
                throw writeError(path, QStringLiteral("nie udało się zakończyć dokumentu PDF"));
            }
            return;
        }
    }
}

void renderToFile(QWidget& view, const QString& title, const QString& path) {
    const ChartFile kind = chartKindOf(path);
    writeFile(path, [&](QIODevice& device) { drawInto(device, kind, view, title, path); });
}

}  // namespace

std::vector<ChartedRun> runsOfOneKind(const std::vector<ChartedRun>& runs) {
    std::vector<ChartedRun> kept;
    for (const ChartedRun& run : runs) {
        if (run.sweep == runs.front().sweep) {
            kept.push_back(run);
        }
    }
    return kept;
}

QString tooltipAt(const ChartedRun& run, double x, char decimalSeparator) {
    if (run.sweep) {
        if (run.stops.empty()) {
            return {};
        }
        const std::size_t n = nearest(
            run.stops.size(), x, [&](std::size_t k) { return kmh(run.stops[k].startSpeedMs); });
        return sweepTooltip(run, n, decimalSeparator);
    }
    if (run.trace.samples.empty()) {
        return {};
    }
    const std::size_t n = nearest(run.trace.samples.size(), x, [&](std::size_t k) {
        return static_cast<double>(run.trace.samples[k].timeS);
    });
    return stopTooltip(run, n, decimalSeparator);
}

QString ChartedRun::label(char decimalSeparator) const {
    if (interruptedAtMs) {
        return vehicle +
               (sweep ? QStringLiteral(" — seria przerwana przy ")
                      : QStringLiteral(" — hamowanie przerwane przy ")) +
               startSpeedText(*interruptedAtMs, decimalSeparator) + QStringLiteral(" km/h");
    }
    if (stops.empty()) {
        return vehicle;
    }
    return vehicle + (sweep ? QStringLiteral(" — seria do ") : QStringLiteral(" — hamowanie z ")) +
           startSpeedText(stops.back().startSpeedMs, decimalSeparator) + QStringLiteral(" km/h");
}

ChartedRun chartedRun(const SheetNumbers& sheet, bool sweep, std::vector<StopRecord> stops,
                      const QString& vehicle, std::optional<float> interruptedAtMs) {
    ChartedRun run;
    run.vehicle = vehicle;
    run.sweep = sweep;
    run.stops = std::move(stops);
    run.interruptedAtMs = interruptedAtMs;
    if (!sweep && !run.stops.empty()) {
        run.trace = traceStop(sheet, run.stops.back().startSpeedMs);
    }
    return run;
}

QChart* makeRunChart(const std::vector<ChartedRun>& allRuns, char decimalSeparator) {
    auto* chart = new QChart;
    chart->setLocale(chartLocale(decimalSeparator));
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(allRuns.size() > 1 ? Qt::AlignRight : Qt::AlignBottom);
    if (allRuns.size() > 1) {
        // Runs differ by line style within one colour per quantity: the
        // legend shows each entry as a piece of its line, so that it tells
        // the runs apart as the plot does.
        chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    }
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    if (allRuns.empty()) {
        chart->setTitle(QStringLiteral("Brak wyników: uruchom test"));
        return chart;
    }
    const std::vector<ChartedRun> runs = runsOfOneKind(allRuns);
    chart->setTitle(runs.size() == 1     ? runs.front().label(decimalSeparator)
                    : runs.front().sweep ? QStringLiteral("Droga i czas hamowania")
                                         : QStringLiteral("Przebieg hamowania"));
    if (runs.front().sweep) {
        buildSweepChart(chart, runs, decimalSeparator);
    } else {
        buildStopChart(chart, runs, decimalSeparator);
    }
    return chart;
}

void setSeriesShown(QChart* chart, const QString& seriesName, bool shown) {
    for (QAbstractSeries* series : chart->series()) {
        if (series->name() != seriesName) {
            continue;
        }
        series->setVisible(shown);
        // Hiding a series hides its marker too; keep the marker, dimmed, so
        // that a click can bring the series back.
        for (QLegendMarker* marker : chart->legend()->markers(series)) {
            marker->setVisible(true);
            QColor text = chart->legend()->labelColor();
            text.setAlphaF(shown ? 1.0 : 0.4);
            marker->setLabelBrush(text);
        }
        // An axis shows while any series on it shows.
        for (QAbstractAxis* axis : series->attachedAxes()) {
            if (axis->alignment() == Qt::AlignBottom) {
                continue;
            }
            bool used = false;
            for (QAbstractSeries* other : chart->series()) {
                used = used || (other->isVisible() && other->attachedAxes().contains(axis));
            }
            axis->setVisible(used);
        }
    }
}

// The largest power of ten not above a positive finite x, found by
// comparisons with powers made exactly (10^n by multiplication, 10^-n as
// one correctly rounded division), never by a logarithm, whose last bit
// differs between processors.
double powerOfTenAtMost(double x) {
    double power = 1;
    while (power * 10 <= x) {
        power *= 10;
    }
    double below = 1;
    while (1 / below > x) {
        below *= 10;
    }
    return below > 1 ? 1 / below : power;
}

void fitTicksToRoom(QChart* chart) {
    const auto layOut = [chart] {
        chart->layout()->invalidate();
        chart->layout()->activate();
    };
    layOut();
    // The axes beside the plot share its height, those below its width:
    // each side loses a step at a time until its labels fit.
    int below = kMostSteps, beside = kMostSteps;
    for (CutLabels cut = cutLabels(chart); (cut.below && below > 1) || (cut.beside && beside > 1);
         cut = cutLabels(chart)) {
        below -= cut.below && below > 1;
        beside -= cut.beside && beside > 1;
        for (QAbstractAxis* axis : chart->axes()) {
            if (auto* values = qobject_cast<QValueAxis*>(axis)) {
                setRange(values, values->property(kAxisHigh).toDouble(),
                         axis->orientation() == Qt::Horizontal ? below : beside);
            }
        }
        layOut();
    }
}

void setRoundRange(QValueAxis* axis, double high) {
    setRange(axis, high);
}

void saveRunChart(const std::vector<ChartedRun>& runs, const QString& path, char decimalSeparator,
                  QSize size) {
    QChartView view(makeRunChart(runs, decimalSeparator));
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(size);
    // A view never shown still has to lay the chart out at its size.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    fitTicksToRoom(view.chart());
    renderToFile(view, view.chart()->title(), path);
}

void saveChartView(QChartView* view, const QString& path) {
    renderToFile(*view, view->chart()->title(), path);
}

void saveChartPanel(QWidget& panel, const QString& title, const QString& path) {
    renderToFile(panel, title, path);
}

}  // namespace welkor
