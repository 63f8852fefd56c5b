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
        chartWindow_ = new ChartWindow(decimalSeparator_, this);
    }
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

void TForm1::showRunInChart(bool sweep) {
    if (!chartWindow_) {
        return;
    }
    chartWindow_->showRun(
        chartedRun(sheet_, sweep, displays_.stops(), vehicleName(), decimalSeparator_),
        displays_.logCleared());
}

}  // namespace welkor
