/*
 * Lays out a vehicle report as a paginated PDF. ReportBody fills a QTextDocument through one
 * cursor: a summary page first when the options carry one, then each vehicle's sections and
 * tables. Charts go in only as inline objects that name a vehicle index and a kind.
 * writeReportInto sets up the page, lays the document out once, then paints it page by page under
 * a running head and a numbered footer, and ChartObject draws each chart object as vector graphics
 * while its page is painted. Both helper classes hold the vehicles, the friction curves and the
 * drawer by reference, so these must outlive the painting.
 */
#include "reportwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>

#include "assessmenttexts.h"
#include "designtext.h"
#include "etcstexts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "errors.h"
#include "filewriter.h"
#include "numberformat.h"
#include "stoplog.h"
#include "version.h"

namespace welkor {

namespace {

// Page geometry in millimetres: A4 portrait, a wider left margin for
// binding, a running head and a footer inside the printable area.
constexpr qreal kMarginLeftMm = 20;
constexpr qreal kMarginRightMm = 15;
constexpr qreal kMarginTopMm = 15;
constexpr qreal kMarginBottomMm = 12;
// The head and foot come out of the body's height, not out of the page margins: A4 portrait less
// these margins is 297 − 15 − 12 = 270 mm high, so a page of the document is 270 − 12 − 10 = 248
// mm.
constexpr qreal kHeadMm = 12;
constexpr qreal kFootMm = 10;
// The page's units are those of a screen, 96 per inch: a chart drawn as a
// window draws it has its text at the size it was laid out for. The PDF
// stays vector graphics; only the units of its coordinates change.
constexpr int kResolutionDpi = 96;
// Body text size in points; the assessment and ETCS tables use one point less (8.5).
constexpr qreal kBodyPointSize = 9.5;

// The chart as an inline object of the document, drawn by the caller's
// drawer when the page is painted, so that it stays vector graphics.
constexpr int kChartObjectType = QTextFormat::UserObject + 1;
// The object's vehicle, as an index into both the vehicles and the friction curves;
// writeReportInto builds one curve entry per vehicle, so the index is in range for both.
constexpr int kChartVehicleProperty = QTextFormat::UserProperty + 1;
// Which chart the object is: of the run (0), of the margin study (1) or
// the curve of the friction law (2).
constexpr int kChartKindProperty = QTextFormat::UserProperty + 2;
// The kind property holds one of these three values.
constexpr int kRunChart = 0;
constexpr int kMarginsChart = 1;
constexpr int kLawChart = 2;
// The law's curve is a smaller chart: this share of the others' height.
constexpr qreal kLawChartHeightShare = 0.7;

// The curve of each vehicle's friction law, by the vehicle's index; none
// for a P10 vehicle.
using FrictionCurves = std::vector<std::optional<ReportFrictionCurve>>;

// The layout's handler for kChartObjectType: it asks the handler for each chart object's size and
// has it paint the object. The handler owns none of the chart's data and looks it up by the index
// stored in the object's format.
class ChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    // Keeps references only, so the vehicles, curves and drawer must live until the last page is
    // painted; `size` is the run and margins charts' size, the body's width by half of it.
    ChartObject(const std::vector<VehicleReport>& vehicles, const FrictionCurves& curves,
                const ReportChartDrawer& drawer, QSizeF size)
        : vehicles_(vehicles), curves_(curves), drawer_(drawer), size_(size) {}

    // Run and margins charts all share one size; the law chart keeps the width and takes 0.7 of
    // the height, so 661 by 331 units becomes 661 by about 231.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        if (format.intProperty(kChartKindProperty) == kLawChart) {
            return {size_.width(), size_.height() * kLawChartHeightShare};
        }
        return size_;
    }

    // The part of the document on the page being painted: a chart is drawn
    // on its own page only.
    void setPageArea(const QRectF& area) { pageArea_ = area; }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        // The layout places an object that does not fit at the top of the
        // next page, in its own fixed-point units, a fraction of a pixel
        // before the page's edge: the page is the one holding its centre.
        if (!pageArea_.contains(rect.center())) {
            // The pass for the page that holds the centre draws the object instead, so each chart
            // is painted once even where two pages' passes both reach it.
            return;
        }
        const int index = format.intProperty(kChartVehicleProperty);
        const VehicleReport& vehicle = vehicles_[static_cast<std::size_t>(index)];
        // Saved and restored around every chart so that the pen, font, render hints and transform
        // a drawer leaves behind do not carry over into the text painted after it.
        painter->save();
        const int kind = format.intProperty(kChartKindProperty);
        if (kind == kMarginsChart) {
            drawMarginsCharts(*painter, rect, vehicle);
        } else if (kind == kLawChart) {
            // A law chart whose vehicle has no curve draws nothing; frictionCurveSection inserts
            // the law kind only when the curve exists.
            if (const auto& curve = curves_[static_cast<std::size_t>(index)]) {
                drawFrictionCurveChart(*painter, rect, *curve, vehicle.decimalSeparator);
            }
        } else {
            // The run chart, and any kind not matched above, goes to the caller's drawer.
            drawer_(*painter, rect, vehicle);
        }
        painter->restore();
    }

  private:
    // References, not copies: the object must not outlive writeReportInto's arguments and locals.
    const std::vector<VehicleReport>& vehicles_;
    const FrictionCurves& curves_;
    const ReportChartDrawer& drawer_;
    QSizeF size_;
    // The body area of the page being painted, in document coordinates; writeReportInto sets it
    // before each drawContents.
    QRectF pageArea_;
};

// Converts the UTF-8 text with no shortening; used for the program's own texts and figures.
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A text as the user typed it or a file holds it (a name, a field): a long
// one cut, its length given, so that a page holds it; the file keeps it
// whole.
QString typed(const std::string& utf8) {
    return QString::fromStdString(shortenedForPage(utf8));
}

// Builds the body of the report, vehicle after vehicle, with a cursor.
class ReportBody {
  public:
    // The cursor starts at the document's start, whose one empty block the first heading takes
    // (see emptyBlock_). `chart` only decides whether chart objects are inserted; the handler does
    // the drawing.
    ReportBody(QTextDocument& document, const QDateTime& writtenAt, bool chart,
               const FrictionCurves& curves)
        : cursor_(&document), writtenAt_(writtenAt), chart_(chart), curves_(curves) {}

    // The first page: the vehicles side by side, in a smaller type so that
    // a row of every speed's figures fits the width of the page.
    void addSummary(const ReportSummary& summary, int vehicles) {
        // At 16 points this heading gets no top margin and, as the document's first block, no page
        // break.
        heading(QStringLiteral("Ocena hamulca: zestawienie pojazdów"), 16);
        paragraph(QStringLiteral("Sporządzono: ") +
                  writtenAt_.toString(QStringLiteral("dd.MM.yyyy, HH:mm")));
        paragraph(QStringLiteral("Pojazdów: ") + QString::number(vehicles));
        paragraph(text(summary.conditions));
        // The summary table is set in 6 points, against the 8.5 of the sections' tables.
        textTable(summary.table, 6);
        paragraph(
            QStringLiteral("λ – procent masy hamującej z drogi hamowania; τ max – "
                           "największa przyczepność wymagana przez oś; energia i moc na "
                           "koło z hamowania, w którym są największe. Raporty pojazdów na "
                           "kolejnych stronach."));
        // The first vehicle then breaks to a new page; without a summary it begins on the first
        // page.
        startsOnNewPage_ = true;
    }

    void addVehicle(const VehicleReport& vehicle, int index) {
        // Every vehicle after the first starts a page, and so does the first when a summary came
        // before it.
        heading(QStringLiteral("Raport hamulca pojazdu"), 16, index > 0 || startsOnNewPage_);
        paragraph(QStringLiteral("Pojazd: ") + typed(vehicle.vehicleName), true);
        paragraph(QStringLiteral("Sporządzono: ") +
                  writtenAt_.toString(QStringLiteral("dd.MM.yyyy, HH:mm")));

        heading(QStringLiteral("Arkusz pojazdu"));
        sheetTable(vehicle);

        heading(QStringLiteral("Nacisk i stosunek N/Q"));
        paragraph(QStringLiteral("Nacisk: ") + text(vehicle.forceText) + QStringLiteral(" kN"));
        paragraph(QStringLiteral("N/Q: ") + text(vehicle.ratioText));
        if (vehicle.ratioHighlighted) {
            paragraph(QStringLiteral("Uwaga: stosunek N/Q przekracza 85% (w oknie programu jest "
                                     "wyróżniony kolorem)."),
                      true);
        }
        frictionCurveSection(index);

        heading(QStringLiteral("Test hamowania"));
        const QString kind = vehicle.sweep
                                 ? QStringLiteral("seria hamowań od 0 km/h co 5 km/h (Wykres)")
                                 : QStringLiteral("pojedyncze hamowanie");
        // The interruption value goes into the first field of a StopRecord and is read back as
        // startSpeedKmh, so it is formatted the way the stops table formats its start speeds.
        if (vehicle.interruptedAtMs) {
            // What was planned stays readable, after what happened.
            paragraph(QStringLiteral("Test przerwany przy ") +
                          text(stopLogFields({*vehicle.interruptedAtMs, 0, 0, 0},
                                             vehicle.decimalSeparator)
                                   .startSpeedKmh) +
                          QStringLiteral(" km/h (zaplanowano: ") + typed(vehicle.speedText) +
                          QStringLiteral(" km/h; ") + kind + QStringLiteral(")."),
                      true);
        } else {
            paragraph(QStringLiteral("Prędkość: ") + typed(vehicle.speedText) +
                      QStringLiteral(" km/h; ") + kind);
        }
        if (!vehicle.sectionsLine.empty()) {
            paragraph(text(vehicle.sectionsLine));
        }
        if (vehicle.runMadeForReport) {
            paragraph(
                QStringLiteral("Test wykonano przy sporządzaniu raportu: od zmiany arkusza "
                               "nie był wykonany."));
        }
        // Counts the stops finished before the error, e.g. 3 gives "… hamowań: 3 (w tabeli
        // poniżej)."; with none there is only a full stop, and the Zatrzymania section then says
        // there were none.
        if (vehicle.error) {
            // The message as the error box shows it, with its full stop.
            paragraph(QStringLiteral("Test przerwał błąd: ") +
                          text(errorBoxMessage(*vehicle.error)) +
                          QStringLiteral(" Przed błędem zakończono hamowań: ") +
                          QString::number(vehicle.stops.size()) +
                          (vehicle.stops.empty() ? QStringLiteral(".")
                                                 : QStringLiteral(" (w tabeli poniżej).")),
                      true);
        }
        // The caption depends on whether the test was interrupted; the values are the status
        // line's own texts: time, speed, distance, pipe and cylinder.
        if (vehicle.finalState) {
            const StatusValues& s = *vehicle.finalState;
            paragraph((vehicle.interruptedAtMs
                           ? QStringLiteral("Stan w chwili przerwania (wiersz stanu): czas ")
                           : QStringLiteral("Stan końcowy (wiersz stanu): czas ")) +
                      text(s.timeS) + QStringLiteral(" s; prędkość ") + text(s.speedKmh) +
                      QStringLiteral(" km/h; droga ") + text(s.distanceM) +
                      QStringLiteral(" m; przewód ") + text(s.pipeBar) +
                      QStringLiteral(" bar; siłownik ") + text(s.cylinderBar) +
                      QStringLiteral(" bar."));
        }
        // With no stop recorded there is no run chart and no caption, even when charts are drawn.
        if (chart_ && !vehicle.stops.empty()) {
            // The chart in a block of its own, its caption under it: a
            // chart that does not fit moves to the next page with nothing
            // left behind.
            chartObject(index, kRunChart);
            paragraph(QStringLiteral("Wykres przebiegu testu."));
        }

        heading(QStringLiteral("Zatrzymania"));
        if (vehicle.stops.empty()) {
            paragraph(QStringLiteral("Brak zatrzymań."));
        } else {
            stopsTable(vehicle);
            paragraph(
                QStringLiteral("Średnie opóźnienie a = v² / (2·s): v – prędkość początkowa "
                               "[m/s], s – droga hamowania [m], obie z zapisanych wartości "
                               "zatrzymania; bez wartości („–”), gdy droga wynosi 0."));
        }
        if (vehicle.assessment) {
            assessmentSection(*vehicle.assessment);
        }
        // The design sections come last, after the assessment and, when there is one, its ETCS
        // page.
        addDesign(vehicle, index);
    }

  private:
    // The curve of the vehicle's friction law, where its material has a law
    // of its own, and which speeds it spans.
    void frictionCurveSection(int index) {
        // The index is in range because writeReportInto pushes one curve per vehicle, in order.
        const std::optional<ReportFrictionCurve>& curve = curves_[static_cast<std::size_t>(index)];
        // No section without charts: writeReportInto fills the curves with nothing when there is
        // no drawer, and chart_ is false then too.
        if (!chart_ || !curve) {
            return;
        }
        heading(QStringLiteral("Prawo tarcia μ(V)"));
        chartObject(index, kLawChart);
        // mostKmh is the top of the curve's speed range; ofTheReport says whether it is the
        // report's highest braking speed, and picks the sentence's ending.
        paragraph(
            QStringLiteral("Współczynnik tarcia klocka według prawa „") + text(curve->material) +
            QStringLiteral("” przy sile nacisku klocka, jaką daje cylinder przy granicy "
                           "ciśnienia, od 0 do %1 km/h")
                .arg(curve->mostKmh) +
            (curve->ofTheReport ? QStringLiteral(", najwyższej prędkości hamowania w raporcie.")
                                : QStringLiteral(" (raport nie ma prędkości hamowania).")));
    }

    // The chart object of the vehicle (kRunChart, kMarginsChart or
    // kLawChart), in a block of its own.
    void chartObject(int index, int kind) {
        // An 8-unit gap above the chart, which sits in its own block, so a chart that does not fit
        // moves to the next page alone.
        QTextBlockFormat block;
        block.setTopMargin(8);
        newBlock(block);
        QTextCharFormat object;
        object.setObjectType(kChartObjectType);
        object.setProperty(kChartVehicleProperty, index);
        object.setProperty(kChartKindProperty, kind);
        // The object replacement character carrying this format is what the layout passes to the
        // handler registered for kChartObjectType.
        cursor_.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }

    // "Dobór": what the last solve found; "Marginesy": the tolerance band
    // and the Monte Carlo study, as tables and as charts.
    void addDesign(const VehicleReport& vehicle, int index) {
        const char sep = vehicle.decimalSeparator;
        // Dobór appears only when a solve was recorded: its outcome and its conditions, one line
        // each.
        if (const std::optional<SolveStudy>& solve = vehicle.design.solve) {
            heading(QStringLiteral("Dobór"));
            paragraph(QStringLiteral("Dobór: ") + text(solveOutcomeText(*solve, sep)) + u'.');
            paragraph(QStringLiteral("Warunki: ") + text(conditionsLine(solve->conditions, sep)));
        }
        const std::optional<MarginsStudy>& margins = vehicle.design.margins;
        // Without a margin study there is neither a Marginesy section nor a margins chart.
        if (!margins) {
            return;
        }
        heading(QStringLiteral("Marginesy"));
        paragraph(QStringLiteral("Figura: ") + text(figureCaption(margins->figure, sep)));
        paragraph(QStringLiteral("Warunki: ") + text(conditionsLine(margins->conditions, sep)));
        const FigureKind kind = margins->figure.kind;
        // Every figure in the section is formatted for the study's figure kind, with the vehicle's
        // decimal separator.
        const auto figure = [&](Extended value) { return text(figureText(kind, value, sep)); };
        if (margins->tornado && !margins->tornado->rows.empty()) {
            const TornadoResult& t = *margins->tornado;
            paragraph(QStringLiteral("Pasmo tolerancji (wartość arkusza ") +
                      figure(t.nominalFigure) + QStringLiteral("):"));
            // Widths 22 + 4 × 14 + 22 = 100 percent; the one header row repeats at the top of each
            // page the table spans.
            const QTextLength wide(QTextLength::PercentageLength, 22);
            const QTextLength narrow(QTextLength::PercentageLength, 14);
            QTextTable* table = this->table(static_cast<int>(t.rows.size()) + 1, 6,
                                            {wide, narrow, narrow, narrow, narrow, wide}, 1);
            const QString headers[] = {QStringLiteral("Pole"),         QStringLiteral("Tolerancja"),
                                       QStringLiteral("Dolny koniec"), QStringLiteral("Figura"),
                                       QStringLiteral("Górny koniec"), QStringLiteral("Figura")};
            for (int column = 0; column < 6; ++column) {
                cell(table, 0, column, headers[column], Qt::AlignHCenter, true);
            }
            for (std::size_t i = 0; i < t.rows.size(); ++i) {
                const TornadoRow& row = t.rows[i];
                const int r = static_cast<int>(i) + 1;
                const Quantity field = row.tolerance.field;
                cell(table, r, 0, text(quantityInfo(field).label), Qt::AlignLeft);
                cell(table, r, 1, text(toleranceText(row.tolerance, sep)), Qt::AlignLeft);
                // Each end shows the field's value there, with its unit, followed by the figure
                // that value gave.
                cell(table, r, 2, text(fieldValueText(field, fieldText(row.low.value, sep))),
                     Qt::AlignRight);
                cell(table, r, 3, figure(row.low.figure), Qt::AlignRight);
                cell(table, r, 4, text(fieldValueText(field, fieldText(row.high.value, sep))),
                     Qt::AlignRight);
                cell(table, r, 5, figure(row.high.figure), Qt::AlignRight);
            }
            leaveTable();
        }
        const std::optional<MonteCarloResult>& mc = margins->monteCarlo;
        // The Monte Carlo table appears only for a run that finished with figures and has its
        // setup; a stopped or failed run, or one with no figures, leaves only the charts.
        if (mc && margins->setup && !mc->figures.empty() && !mc->stopped && !mc->failure) {
            // Mean and deviation are labelled as over stopping samples only when some samples did
            // not stop.
            const QString ofStopping =
                mc->notStopping > 0 ? QStringLiteral(" (próbek, które się zatrzymują)") : QString();
            std::vector<std::pair<QString, QString>> rows = {
                {QStringLiteral("Próbki"), QString::number(mc->samples)},
                {QStringLiteral("Ziarno"), QString::number(mc->seed)},
                {QStringLiteral("Średnia") + ofStopping, figure(mc->mean)},
                {QStringLiteral("Odchylenie standardowe") + ofStopping,
                 figure(mc->standardDeviation)},
            };
            // The friction σ row goes third, after Próbki and Ziarno, for every figure but the
            // braking ratio. The table therefore has 4 or 5 rows, then four quantiles, then up to
            // two more: 8 to 11 rows in all.
            if (kind != FigureKind::BrakingRatio) {
                rows.insert(rows.begin() + 2,
                            {QStringLiteral("σ współczynnika tarcia"),
                             text(shareText(margins->setup->frictionSigma, sep))});
            }
            const Extended quantiles[] = {mc->quantiles.p5, mc->quantiles.p50, mc->quantiles.p95,
                                          mc->quantiles.p999};
            // quantileLabel(i) labels the i-th of the four quantiles above, in their order.
            for (int i = 0; i < 4; ++i) {
                rows.emplace_back(QStringLiteral("Kwantyl ") + text(quantileLabel(i, sep)),
                                  figure(quantiles[i]));
            }
            if (mc->notStopping > 0) {
                rows.emplace_back(QStringLiteral("Nie zatrzymuje się (poza każdą granicą)"),
                                  QStringLiteral("%1 z %2").arg(mc->notStopping).arg(mc->samples));
            }
            // The share beyond the limit, with its count, e.g. "(12 z 1000)" for 12 samples of
            // 1000.
            if (mc->limit) {
                rows.emplace_back(
                    (mc->limit->side == LimitSide::Above ? QStringLiteral("Powyżej ")
                                                         : QStringLiteral("Poniżej ")) +
                        figure(mc->limit->value),
                    text(shareText(mc->shareBeyondLimit, sep)) +
                        QStringLiteral(" (%1 z %2)").arg(mc->beyondLimit).arg(mc->samples));
            }
            paragraph(QStringLiteral("Monte Carlo:"));
            const QTextLength half(QTextLength::PercentageLength, 50);
            // Two even columns and no header row: labels on the left, values on the right.
            QTextTable* table = this->table(static_cast<int>(rows.size()), 2, {half, half}, 0);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                cell(table, static_cast<int>(i), 0, rows[i].first, Qt::AlignLeft);
                cell(table, static_cast<int>(i), 1, rows[i].second, Qt::AlignRight);
            }
            leaveTable();
            paragraph(text(drawingRuleText()));
        }
        // The margins chart goes in whenever charts are drawn and a study exists, whether or not
        // its tables were written.
        if (chart_) {
            chartObject(index, kMarginsChart);
            paragraph(QStringLiteral("Pasmo tolerancji i rozkład figury w próbkach Monte Carlo."));
        }
    }

    void heading(const QString& title, qreal pointSize = 11.5, bool newPage = false) {
        QTextBlockFormat block;
        // Titles above 12 points (the 16-point page titles) get no top margin because they open a
        // page or the document; section headings get 10.
        block.setTopMargin(pointSize > 12 ? 0 : 10);
        block.setBottomMargin(3);
        // PageBreak_Auto leaves breaking to the layout; AlwaysBefore starts the heading on a fresh
        // page.
        block.setPageBreakPolicy(newPage ? QTextFormat::PageBreak_AlwaysBefore
                                         : QTextFormat::PageBreak_Auto);
        newBlock(block);
        QTextCharFormat chars;
        chars.setFontWeight(QFont::Bold);
        chars.setFontPointSize(pointSize);
        cursor_.insertText(title, chars);
    }

    void paragraph(const QString& line, bool bold = false) {
        QTextBlockFormat block;
        block.setBottomMargin(2);
        newBlock(block);
        QTextCharFormat chars;
        chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        cursor_.insertText(line, chars);
    }

    // The empty block that starts the document, or follows a table, takes
    // the next paragraph; otherwise a new block is begun.
    void newBlock(const QTextBlockFormat& format) {
        // Filling the waiting empty block instead of inserting a new one keeps an empty paragraph
        // from standing at the document's start or after each table.
        if (emptyBlock_) {
            cursor_.setBlockFormat(format);
            emptyBlock_ = false;
        } else {
            cursor_.insertBlock(format);
        }
    }

    // headerRows rows get the grey background and repeat at the top of each page the table spans;
    // 0 means none.
    QTextTable* table(int rows, int columns, const QList<QTextLength>& widths, int headerRows) {
        QTextTableFormat format;
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorder(1);
        format.setBorderBrush(QColor(0x80, 0x80, 0x80));
        format.setBorderCollapse(true);
        format.setCellPadding(2);
        format.setCellSpacing(0);
        format.setHeaderRowCount(headerRows);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setColumnWidthConstraints(widths);
        // insertTable leaves the cursor in the first cell, so leaveTable must follow before the
        // next paragraph, or that paragraph would land in the table.
        QTextTable* t = cursor_.insertTable(rows, columns, format);
        QTextTableCellFormat header;
        header.setBackground(QColor(0xe8, 0xe8, 0xe8));
        for (int row = 0; row < headerRows; ++row) {
            for (int column = 0; column < columns; ++column) {
                t->cellAt(row, column).setFormat(header);
            }
        }
        return t;
    }

    static void cell(QTextTable* t, int row, int column, const QString& value,
                     Qt::Alignment alignment, bool bold = false) {
        // Inserts at the cell's first position, so each cell is written once; a second call would
        // put its text before the first.
        QTextCursor at = t->cellAt(row, column).firstCursorPosition();
        QTextBlockFormat block = at.blockFormat();
        block.setAlignment(alignment);
        at.setBlockFormat(block);
        QTextCharFormat chars;
        chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        at.insertText(value, chars);
    }

    void leaveTable() {
        // The end of the document is the empty block that follows the table; marking it empty lets
        // the next newBlock reuse it.
        cursor_.movePosition(QTextCursor::End);
        emptyBlock_ = true;
    }

    // Two halves side by side: caption, text, unit.
    void sheetTable(const VehicleReport& vehicle) {
        const auto& rows = vehicle.sheet;
        // half is the row count halved and rounded up: with 7 rows half is 4, rows 0–3 fill the
        // left three columns, rows 4–6 the right ones, and the right side's last row stays empty.
        const int half = static_cast<int>((rows.size() + 1) / 2);
        const QTextLength caption(QTextLength::PercentageLength, 19);
        const QTextLength value(QTextLength::PercentageLength, 16);
        const QTextLength unit(QTextLength::PercentageLength, 15);
        // Widths are 19 + 16 + 15 = 50 percent per half, under one header row.
        QTextTable* t = table(half + 1, 6, {caption, value, unit, caption, value, unit}, 1);
        for (int side = 0; side < 2; ++side) {
            cell(t, 0, 3 * side, QStringLiteral("Pole"), Qt::AlignLeft, true);
            cell(t, 0, 3 * side + 1, QStringLiteral("Wartość"), Qt::AlignLeft, true);
            cell(t, 0, 3 * side + 2, QStringLiteral("Jednostka"), Qt::AlignLeft, true);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = 1 + static_cast<int>(i) % half;
            const int column = 3 * (static_cast<int>(i) / half);
            cell(t, row, column, text(rows[i].caption), Qt::AlignLeft);
            // Only the value is cut for the page; captions and units are the program's own texts.
            cell(t, row, column + 1, typed(rows[i].text), Qt::AlignLeft);
            cell(t, row, column + 2, text(rows[i].unit), Qt::AlignLeft);
        }
        leaveTable();
    }

    void stopsTable(const VehicleReport& vehicle) {
        const QTextLength number(QTextLength::PercentageLength, 8);
        const QTextLength figure(QTextLength::PercentageLength, 23);
        // Widths 8 + 4 × 23 = 100 percent.
        QTextTable* t = table(static_cast<int>(vehicle.stops.size()) + 1, 5,
                              {number, figure, figure, figure, figure}, 1);
        const QString headers[] = {
            QStringLiteral("Lp."), QStringLiteral("Prędkość początkowa [km/h]"),
            QStringLiteral("Droga hamowania [m]"), QStringLiteral("Czas hamowania [s]"),
            QStringLiteral("Średnie opóźnienie [m/s²]")};
        for (int column = 0; column < 5; ++column) {
            cell(t, 0, column, headers[column], Qt::AlignHCenter, true);
        }
        const char separator = vehicle.decimalSeparator;
        for (std::size_t i = 0; i < vehicle.stops.size(); ++i) {
            const StopRecord& stop = vehicle.stops[i];
            const StopLogFields fields = stopLogFields(stop, separator);
            // A stop with no deceleration (e.g. a distance of 0) shows an en dash, as the note
            // under the table says.
            const std::optional<Extended> deceleration = meanDecelerationMs2(stop);
            const int row = static_cast<int>(i) + 1;
            // Table row and stop number are both counted from 1.
            cell(t, row, 0, QString::number(row), Qt::AlignRight);
            cell(t, row, 1, text(fields.startSpeedKmh), Qt::AlignRight);
            cell(t, row, 2, text(fields.distanceM), Qt::AlignRight);
            cell(t, row, 3, text(fields.timeS), Qt::AlignRight);
            cell(t, row, 4,
                 deceleration ? text(formatFixed(*deceleration, 6, 3, separator))
                              : QStringLiteral("–"),
                 Qt::AlignRight);
        }
        leaveTable();
    }

    void assessmentSection(const ReportAssessment& assessment) {
        heading(QStringLiteral("Ocena"));
        if (!assessment.conditions.empty()) {
            paragraph(text(assessment.conditions));
        }
        if (assessment.error) {
            paragraph(QStringLiteral("Ocenę przerwał błąd: ") + text(*assessment.error), true);
        }
        if (assessment.stops) {
            // Assessment and ETCS tables are set one point below the body, 8.5.
            textTable(*assessment.stops, kBodyPointSize - 1);
        }
        for (const std::string& line : assessment.figures) {
            paragraph(text(line));
        }
        if (assessment.etcs) {
            etcsSection(*assessment.etcs);
        }
    }

    // The ETCS braking data, after the assessment it comes from, on a page
    // of its own.
    void etcsSection(const ReportEtcs& etcs) {
        // The section heading size, 11.5, with a page break before it.
        heading(QStringLiteral("Dane hamowania ETCS"), 11.5, true);
        paragraph(text(etcsSourceNote()));
        // A refusal takes the place of the ETCS data: neither its lines nor its tables are
        // written.
        if (etcs.refusal) {
            paragraph(text(*etcs.refusal), true);
            return;
        }
        for (const std::string& line : etcs.lines) {
            paragraph(text(line));
        }
        // Each table goes in, with its title, only when it is present.
        const auto table = [this](const char* title, const std::optional<TextTable>& rows) {
            if (rows) {
                paragraph(QString::fromUtf8(title));
                textTable(*rows, kBodyPointSize - 1);
            }
        };
        table("Stopnie opóźnienia, hamowanie nagłe:", etcs.emergencySteps);
        table("Stopnie opóźnienia, hamowanie służbowe:", etcs.serviceSteps);
        table("Droga hamowania (hamowanie nagłe) według modelu ETCS i symulowana:", etcs.distances);
    }

    // A table of texts under a header row; the first column (a vehicle's
    // name, cut when long) to the left, the figures to the right.
    // Each column's share of the width after its longest figure and the
    // longest word of its header, so that a figure ("67,5%") stays on one
    // line; a name and a message longer than `wrapAfter` characters wrap.
    void textTable(const TextTable& source, qreal pointSize, std::size_t wrapAfter = 24) {
        const int columns = static_cast<int>(source.headers.size());
        std::vector<qreal> weights;
        for (int column = 0; column < columns; ++column) {
            // A column weighs at least 4 characters. The header's longest word sets a floor
            // because headers wrap only at spaces, and a cell counts for at most wrapAfter
            // characters.
            std::size_t longest = 4;
            for (const QString& word :
                 text(source.headers[static_cast<std::size_t>(column)]).split(u' ')) {
                longest = std::max(longest, static_cast<std::size_t>(word.size()));
            }
            for (const auto& row : source.rows) {
                if (static_cast<std::size_t>(column) < row.size()) {
                    longest = std::max(
                        longest, std::min(wrapAfter,
                                          static_cast<std::size_t>(
                                              text(row[static_cast<std::size_t>(column)]).size())));
                }
            }
            // Example: a header "Pojazd" over an 18-character name gives 18 + 1.5 = 19.5, and a
            // header "λ [%]" over "67,5%" gives 5 + 1.5 = 6.5; out of 26 in all they take 75 and
            // 25 percent.
            weights.push_back(static_cast<qreal>(longest) + 1.5);
        }
        qreal total = 0;
        for (qreal weight : weights) {
            total += weight;
        }
        QList<QTextLength> widths;
        for (qreal weight : weights) {
            widths.append(QTextLength(QTextLength::PercentageLength, 100 * weight / total));
        }
        QTextTable* t = table(static_cast<int>(source.rows.size()) + 1, columns, widths, 1);
        const auto put = [&](int row, int column, const std::string& value, bool bold) {
            QTextCursor at = t->cellAt(row, column).firstCursorPosition();
            QTextBlockFormat block = at.blockFormat();
            // Headers and the first column align left; the figures align right.
            block.setAlignment(column == 0 || bold ? Qt::AlignLeft : Qt::AlignRight);
            at.setBlockFormat(block);
            QTextCharFormat chars;
            chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
            chars.setFontPointSize(pointSize);
            // Only the first column's cells below the header are cut for the page.
            at.insertText(column == 0 && !bold ? typed(value) : text(value), chars);
        };
        for (int column = 0; column < columns; ++column) {
            put(0, column, source.headers[static_cast<std::size_t>(column)], true);
        }
        for (std::size_t row = 0; row < source.rows.size(); ++row) {
            const auto& cells = source.rows[row];
            // A row shorter than the headers leaves its last cells empty; cells beyond the
            // headers' count are left out.
            for (int column = 0; column < columns && column < static_cast<int>(cells.size());
                 ++column) {
                put(static_cast<int>(row) + 1, column, cells[static_cast<std::size_t>(column)],
                    false);
            }
        }
        leaveTable();
    }

    QTextCursor cursor_;
    // Set by addSummary so that the first vehicle breaks to a new page.
    bool startsOnNewPage_ = false;
    // True while the cursor's block is empty and waiting for the next paragraph: at the start and
    // after each table.
    bool emptyBlock_ = true;
    QDateTime writtenAt_;
    bool chart_;
    // Shared with ChartObject, one entry per vehicle.
    const FrictionCurves& curves_;
};

}  // namespace

namespace {

void writeReportInto(QIODevice& device, const std::vector<VehicleReport>& vehicles,
                     const QString& path, const ReportOptions& options) {
    // The writer writes into the device writeFile hands over, and writeFile reports that device's
    // failures.
    QPdfWriter writer(&device);
    // At 96 per inch the page's units match a screen's (see kResolutionDpi).
    writer.setResolution(kResolutionDpi);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(kMarginLeftMm, kMarginTopMm, kMarginRightMm, kMarginBottomMm),
                    QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Raport hamulca pojazdu"));
    writer.setCreator(QString::fromUtf8(kProgramTitle));

    // 96 / 25.4 ≈ 3.78 units per millimetre, so the head is about 45.4 units and the foot about
    // 37.8.
    const qreal pixelsPerMm = kResolutionDpi / 25.4;
    // The writer's size is the printable area inside the margins: A4 is 210 mm wide, less 20 and
    // 15 mm, leaving 175 mm ≈ 661 units.
    const qreal width = writer.width();
    const qreal headHeight = kHeadMm * pixelsPerMm;
    const qreal footHeight = kFootMm * pixelsPerMm;
    // The body is the printable height less head and foot, 248 mm ≈ 937 units: the height of each
    // page of the document.
    const QSizeF bodySize(width, writer.height() - headHeight - footHeight);

    QFont font;
    // The first family installed is used; the style hint falls back to any sans-serif font.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    // No ligatures: the text taken from the document reads "fl", not one
    // glyph for both.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(kBodyPointSize);

    QTextDocument document;
    // The layout measures fonts with the writer's metrics, so text is laid out at the size it is
    // painted.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    // With a page size set the document paginates: each page is bodySize tall, and pageCount and
    // page breaks follow from it.
    document.setPageSize(bodySize);
    FrictionCurves curves;
    for (const VehicleReport& vehicle : vehicles) {
        // Drawn only with the other charts.
        curves.push_back(options.chart ? reportFrictionCurve(vehicle) : std::nullopt);
    }
    // Charts are as wide as the body and half as tall, e.g. 661 × 331 units.
    ChartObject chart(vehicles, curves, options.chart, QSizeF(width, width * 0.5));
    if (options.chart) {
        // Without a drawer no handler is registered; no chart object is inserted then either,
        // since ReportBody gets chart false.
        document.documentLayout()->registerHandler(kChartObjectType, &chart);
    }
    // A valid time from the options is used as is, otherwise the current time; the summary and
    // every vehicle show the same stamp.
    const QDateTime writtenAt =
        options.writtenAt.isValid() ? options.writtenAt : QDateTime::currentDateTime();
    {
        // One edit block: the document is laid out once, at its end, not
        // after every cell.
        QTextCursor edit(&document);
        edit.beginEditBlock();
        // ReportBody writes through its own cursor on the same document, so `edit`'s block covers
        // its edits too.
        ReportBody body(document, writtenAt, static_cast<bool>(options.chart), curves);
        if (options.summary) {
            body.addSummary(*options.summary, static_cast<int>(vehicles.size()));
        }
        for (std::size_t i = 0; i < vehicles.size(); ++i) {
            body.addVehicle(vehicles[i], static_cast<int>(i));
        }
        edit.endEditBlock();
    }
    // Read once the edit block has ended and the layout is done; it sets the loop's bounds and the
    // "z N" of every footer.
    const int pages = document.pageCount();

    QPainter painter;
    // A painter that cannot begin means no PDF at all, and the error names the path.
    if (!painter.begin(&writer)) {
        throw writeError(path, QStringLiteral("nie udało się rozpocząć dokumentu PDF"));
    }
    QFont small = font;
    small.setPointSizeF(8);
    const QPen rule(Qt::black, 0.2 * pixelsPerMm);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            // The first page exists once the painter has begun; each later page is started here.
            writer.newPage();
        }
        painter.setFont(small);
        painter.setPen(Qt::black);
        // The head's text box stops 2 mm short of the head, with its text at the box's bottom; the
        // rule lies 1 mm below it, 1 mm above the body.
        const QRectF head(0, 0, width, headHeight - 2 * pixelsPerMm);
        painter.drawText(head, Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(kProgramTitle));
        painter.drawText(head, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Raport hamulca pojazdu"));
        painter.setPen(rule);
        painter.drawLine(QPointF(0, head.bottom() + pixelsPerMm),
                         QPointF(width, head.bottom() + pixelsPerMm));

        const qreal footTop = headHeight + bodySize.height();
        // The foot's rule lies 2 mm below the body, and the page number from 3 mm below it.
        painter.drawLine(QPointF(0, footTop + 2 * pixelsPerMm),
                         QPointF(width, footTop + 2 * pixelsPerMm));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, footTop + 3 * pixelsPerMm, width, footHeight - 3 * pixelsPerMm),
                         Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("strona %1 z %2").arg(page + 1).arg(pages));

        // Page n of the document spans n to n + 1 body heights; e.g. the second page (n = 1)
        // starts at about 937 units.
        const QRectF pageArea(0, page * bodySize.height(), width, bodySize.height());
        // Set before drawContents, so this pass draws a chart object only if its centre lies on
        // this page.
        chart.setPageArea(pageArea);
        painter.save();
        // Moves the page's top onto the bottom of the head; the clip keeps the neighbouring pages'
        // text out of the head and foot.
        painter.translate(0, headHeight - pageArea.top());
        painter.setClipRect(pageArea);
        document.drawContents(&painter, pageArea);
        painter.restore();
    }
    // end() finishes the PDF, and its failure fails the whole report, like any failed write into
    // the device.
    if (!painter.end()) {
        throw writeError(path, QStringLiteral("nie udało się zakończyć dokumentu PDF"));
    }
}

}  // namespace

void writeVehicleReport(const std::vector<VehicleReport>& vehicles, const QString& path,
                        const ReportOptions& options) {
    // Lays out and writes the report inside writeFile's producer, so any throw, from the layout,
    // the painting or the writer, leaves a regular target as it was.
    writeFile(path, [&](QIODevice& device) { writeReportInto(device, vehicles, path, options); });
}

}  // namespace welkor

#include "reportwriter.moc"
