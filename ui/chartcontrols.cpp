// The main window's part in the charts: the "Wykres…" button on the "Różne"
// page, the chart window it opens, and the hand-over of every finished run.

#include <QPlainTextEdit>
#include <QPushButton>

#include "chartwindow.h"
#include "errorbox.h"
#include "mainwindow.h"

namespace welkor {

void TForm1::buildChartControls() {
    ButtonChart = new QPushButton(QStringLiteral("Wykres…"), Panel4);
    ButtonChart->setObjectName(QStringLiteral("ButtonChart"));
    ButtonChart->setGeometry(200, 8, 89, 25);
    connect(ButtonChart, &QPushButton::clicked, this,
            [this] { runHandler([this] { ButtonChartClick(); }); });
    // A double-click into the results log opens the chart too; the log
    // still selects the word under the pointer.
    Memo1->viewport()->installEventFilter(this);
}

void TForm1::ButtonChartClick() {
    if (!chartWindow_) {
        // The window opens on what the log holds already.
        chartWindow_ = new ChartWindow(decimalSeparator_, this);
        bool first = true;
        for (const LoggedRun& run : loggedRuns_) {
            chartWindow_->showRun(chartedRun(run.sheet, run.sweep, run.stops, run.vehicle,
                                             decimalSeparator_, run.interruptedAtMs),
                                  first);
            first = false;
        }
    }
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

void TForm1::showRunInChart(bool sweep) {
    // Kept as plain values whether the chart window is open or not, so that
    // it can open on what the log holds; a single stop is traced only when
    // the window shows it.
    if (displays_.clearedLog()) {
        loggedRuns_.clear();
    }
    loggedRuns_.push_back(
        {sheetValuesOf(sheet_), sweep, displays_.stops(), vehicleName(),
         displays_.record().end ? displays_.record().end->stoppedAtStartMs : std::nullopt});
    if (!chartWindow_) {
        return;
    }
    const LoggedRun& run = loggedRuns_.back();
    chartWindow_->showRun(chartedRun(run.sheet, run.sweep, run.stops, run.vehicle,
                                     decimalSeparator_, run.interruptedAtMs),
                          displays_.clearedLog());
}

}  // namespace welkor
