/*
 * Builds the chart window, a chart view above a save button, and keeps the list of runs from which
 * the whole chart is remade. showRun and setDecimalSeparator change that list or the separator and
 * then rebuild. rebuild makes a new chart, hands it to the view, deletes the previous chart and
 * attaches the interaction. The save button goes through runHandler to a file dialog and
 * saveChartView.
 */
#include "chartwindow.h"

#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "chartinteraction.h"
#include "errorbox.h"

namespace welkor {

ChartWindow::ChartWindow(char decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window), decimalSeparator_(decimalSeparator) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Welkor — wykres"));
    setWindowModality(Qt::NonModal);
    ChartView = new QChartView(this);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setRenderHint(QPainter::Antialiasing);
    SaveButton = new QPushButton(QStringLiteral("Zapisz obraz…"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ChartView, 1);
    layout->addLayout(buttons);
    resize(900, 600);
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { runHandler([this] { SaveButtonClick(); }); });
    // Built once here, so the view holds a chart even before any run arrives.
    rebuild();
}

void ChartWindow::showRun(ChartedRun run, bool replace) {
    // A run of the other kind clears the list even when replace is false. The front run stands for
    // all of them, because every run kept shares one kind.
    if (replace || (!runs_.empty() && runs_.front().sweep != run.sweep)) {
        runs_.clear();
    }
    // A run with no stops still clears the list when replace is set, but it adds no curves.
    if (!run.stops.empty()) {
        runs_.push_back(std::move(run));
    }
    rebuild();
}

void ChartWindow::setDecimalSeparator(char decimalSeparator) {
    if (decimalSeparator != decimalSeparator_) {
        decimalSeparator_ = decimalSeparator;
        rebuild();
    }
}

void ChartWindow::rebuild() {
    QChart* old = ChartView->chart();
    QChart* chart = makeRunChart(runs_, decimalSeparator_);
    ChartView->setChart(chart);  // the view lets go of the chart it had
    // The old chart is deleted only after the view already holds the new one.
    delete old;
    makeInteractive(chart, runs_, decimalSeparator_, ChartView);
}

void ChartWindow::saveImage(const QString& path) {
    saveChartView(ChartView, path);
}

void ChartWindow::SaveButtonClick() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz obraz"), QString(),
                                     QStringLiteral("Obraz PNG (*.png);;Grafika SVG (*.svg)"));
    if (path.isEmpty()) {
        return;
    }
    saveImage(path);
}

}  // namespace welkor
