/*
 * Builds the margin study's tornado and histogram charts on Qt Charts and renders them side by
 * side into one file. Both chart builders return a titled but empty chart when the study lacks
 * their results. Numbers and texts go through the shared figure and tolerance formatters with the
 * separator in force. saveMarginsCharts places both charts in an off-screen panel and hands it to
 * saveChartPanel.
 */
#include "designcharts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "designtext.h"
#include "runchart.h"

namespace welkor {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QChart* newChart(const QString& title, char separator) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setLocale(chartLocale(separator));
    chart->setLocalizeNumbers(true);
    return chart;
}

// A vertical line across the histogram at `x`, named in the legend.
void addMark(QChart* chart, QValueAxis* x, QValueAxis* y, double at, double top,
             const QString& name, const QColor& colour) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPen(QPen(colour, 2, Qt::DashLine));
    line->append(at, 0);
    line->append(at, top);
    chart->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
}

}  // namespace

QChart* makeTornadoChart(const MarginsStudy& study, char separator) {
    const FigureKind kind = study.figure.kind;
    // The sheet's figure appears in the title only when there are rows to draw.
    QString title = QStringLiteral("Pasmo tolerancji: ") + qs(figureName(study.figure, separator));
    if (study.tornado && !study.tornado->rows.empty()) {
        title += QStringLiteral(" (arkusz: ") +
                 qs(figureText(kind, study.tornado->nominalFigure, separator)) + u')';
    }
    QChart* chart = newChart(title, separator);
    if (!study.tornado || study.tornado->rows.empty()) {
        return chart;
    }
    const TornadoResult& t = *study.tornado;
    const double nominal = static_cast<double>(t.nominalFigure);
    auto* low = new QBarSet(QStringLiteral("dolny koniec"));
    auto* high = new QBarSet(QStringLiteral("górny koniec"));
    low->setColor(QColor(0x3b, 0x6e, 0xb5));
    high->setColor(QColor(0xd0, 0x6a, 0x2c));
    QStringList categories;
    double reach = 0;
    // The widest band on top: a horizontal bar chart draws its first
    // category at the bottom.
    for (auto row = t.rows.rbegin(); row != t.rows.rend(); ++row) {
        // Bars hold shifts from the sheet's figure, not the figures themselves. For example, a
        // sheet figure of 500 with ends of 480 and 530 gives −20 and +30, and the reach becomes
        // 30.
        const double lowShift = static_cast<double>(row->low.figure) - nominal;
        const double highShift = static_cast<double>(row->high.figure) - nominal;
        *low << lowShift;
        *high << highShift;
        reach = std::max({reach, std::fabs(lowShift), std::fabs(highShift)});
        categories << qs(quantityInfo(row->tolerance.field).label + std::string(" ") +
                         toleranceText(row->tolerance, separator));
    }
    auto* series = new QHorizontalStackedBarSeries;
    series->append(low);
    series->append(high);
    series->setBarWidth(0.6);
    chart->addSeries(series);
    auto* fields = new QBarCategoryAxis;
    fields->append(categories);
    chart->addAxis(fields, Qt::AlignLeft);
    series->attachAxis(fields);
    auto* shift = new QValueAxis;
    const std::string unit = figureUnit(kind);
    shift->setTitleText(QStringLiteral("zmiana") +
                        (unit.empty() ? QString() : QStringLiteral(" [") + qs(unit) + u']'));
    // The axis is symmetric about 0, so no shift lies at the centre. A reach of 30 gives ±33
    // before the ends are rounded, and a reach of 0 gives ±1.
    const double span = reach > 0 ? reach * 1.1 : 1;
    shift->setRange(-span, span);
    shift->applyNiceNumbers();
    chart->addAxis(shift, Qt::AlignBottom);
    series->attachAxis(shift);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QChart* makeHistogramChart(const MarginsStudy& study, char separator) {
    QChart* chart = newChart(
        QStringLiteral("Monte Carlo: ") + qs(figureName(study.figure, separator)), separator);
    if (!study.monteCarlo || study.monteCarlo->histogram.counts.empty()) {
        return chart;
    }
    const MonteCarloResult& mc = *study.monteCarlo;
    const Histogram& h = mc.histogram;
    // The bins as a stepped outline filled down to 0.
    auto* outline = new QLineSeries;
    auto* floor = new QLineSeries;
    std::size_t most = 0;
    // With a bin width of 0, each bin collapses to one point, and its two outline points coincide.
    double width = static_cast<double>(h.binWidth);
    for (std::size_t bin = 0; bin < h.counts.size(); ++bin) {
        const double from = static_cast<double>(h.binLow(bin));
        const double to = width > 0 ? static_cast<double>(h.binHigh(bin)) : from;
        const double count = static_cast<double>(h.counts[bin]);
        // Two points per bin at the same count give flat tops, and adjacent bins join with
        // vertical steps. The floor repeats the same x values at 0 so that the area fills down.
        outline->append(from, count);
        outline->append(to, count);
        floor->append(from, 0);
        floor->append(to, 0);
        most = std::max(most, h.counts[bin]);
    }
    auto* area = new QAreaSeries(outline, floor);
    // An area series does not own the lines it spans; the chart owns the
    // area, the area its lines.
    outline->setParent(area);
    floor->setParent(area);
    area->setName(QStringLiteral("próbki"));
    area->setColor(QColor(0x3b, 0x6e, 0xb5, 160));
    area->setBorderColor(QColor(0x1f, 0x3f, 0x6e));
    chart->addSeries(area);

    auto* x = new QValueAxis;
    x->setTitleText(qs(figureCaption(study.figure, separator)));
    // The axis spans the bins, the sheet's figure and the limit, so both marks fall inside it.
    double from = static_cast<double>(h.low);
    double to = static_cast<double>(h.binHigh(h.counts.size() - 1));
    const double nominal = static_cast<double>(mc.nominalFigure);
    from = std::min(from, nominal);
    to = std::max(to, nominal);
    if (mc.limit) {
        from = std::min(from, static_cast<double>(mc.limit->value));
        to = std::max(to, static_cast<double>(mc.limit->value));
    }
    // A span of zero width is widened by 1 % of its magnitude, or at least 0.01. For example, 200
    // to 200 becomes 198 to 202, and 0 to 0 becomes −0.01 to 0.01.
    if (!(to > from)) {
        const double pad = std::max(std::fabs(from) * 0.01, 0.01);
        from -= pad;
        to += pad;
    }
    x->setRange(from, to);
    x->applyNiceNumbers();
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("liczba próbek"));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setRange(0, static_cast<double>(most) * 1.1);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    area->attachAxis(x);
    area->attachAxis(y);
    // The top is read after the ends are rounded, so the marks reach the axis's final top.
    const double top = y->max();
    addMark(chart, x, y, nominal, top, QStringLiteral("arkusz"), QColor(0x20, 0x20, 0x20));
    if (mc.limit) {
        addMark(chart, x, y, static_cast<double>(mc.limit->value), top,
                QStringLiteral("granica (poza nią ") +
                    qs(shareText(mc.shareBeyondLimit, separator)) + u')',
                QColor(0xc0, 0x20, 0x20));
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void saveMarginsCharts(const MarginsStudy& study, const QString& path, char separator, QSize size) {
    // The panel lives on the stack. The layout and both views are its children, and each view
    // takes ownership of its chart, so everything is freed when the function returns.
    QWidget panel;
    auto* layout = new QHBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tornadoView = new QChartView(makeTornadoChart(study, separator));
    auto* histogramView = new QChartView(makeHistogramChart(study, separator));
    for (QChartView* view : {tornadoView, histogramView}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setStyleSheet(QStringLiteral("background: white"));
        layout->addWidget(view);
    }
    panel.resize(size);
    // Never shown, but laid out at its size.
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    // Showing the panel, even off screen, lays the views out at `size` before the panel is
    // rendered.
    panel.show();
    saveChartPanel(panel, QStringLiteral("Marginesy: ") + qs(figureName(study.figure, separator)),
                   path);
}

}  // namespace welkor
