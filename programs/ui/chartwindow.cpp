/*
 * Keeps a list of charted runs and redraws the whole chart from that list after each change. The
 * constructor replays the session's logged runs, with the first one replacing. followLog adds the
 * latest run. separatorChanged redraws only when the session's decimal separator differs from the
 * one the chart was last drawn with.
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
#include "windowplacement.h"
#include "windowsession.h"

namespace welkor {

ChartWindow::ChartWindow(const WindowSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      decimalSeparator_(session.decimalSeparator()) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Welkor — wykres"));
    setWindowModality(Qt::NonModal);
    view_ = new QChartView(this);
    view_->setObjectName(QStringLiteral("ChartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    auto* saveButton = new QPushButton(QStringLiteral("Zapisz obraz…"), this);
    saveButton->setObjectName(QStringLiteral("SaveButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    keepPlacement(*this, "chart", QSize(900, 600));
    connect(saveButton, &QPushButton::clicked, this,
            [this] { runHandler([this] { askAndSaveImage(); }); });
    rebuild();
    // The first logged run clears whatever is held; each later one goes through showRun's rule on
    // kinds.
    bool first = true;
    for (const LoggedRun& run : session.loggedRuns()) {
        showRun(run, first);
        first = false;
    }
}

void ChartWindow::followLog() {
    if (!session_.loggedRuns().empty()) {
        showRun(session_.loggedRuns().back(), session_.lastRunClearedLog());
    }
}

void ChartWindow::showRun(const LoggedRun& logged, bool replace) {
    // A single stop is traced only here, when the window shows it.
    ChartedRun run = chartedRun(logged.numbers, logged.sweep, logged.stops, logged.vehicle,
                                logged.interruptedAtMs);
    // Clears when asked to replace, or when the new run's sweep flag differs from that of the runs
    // held. A run with no stops can still clear the list but is not added, so the chart may end up
    // empty.
    if (replace || (!runs_.empty() && runs_.front().sweep != run.sweep)) {
        runs_.clear();
    }
    if (!run.stops.empty()) {
        runs_.push_back(std::move(run));
    }
    rebuild();
}

void ChartWindow::separatorChanged() {
    if (session_.decimalSeparator() != decimalSeparator_) {
        decimalSeparator_ = session_.decimalSeparator();
        rebuild();
    }
}

void ChartWindow::rebuild() {
    // Taken before setChart, because afterwards the view answers with the new chart; the old one
    // is deleted only once the view no longer holds it.
    QChart* old = view_->chart();
    QChart* chart = makeRunChart(runs_, decimalSeparator_);
    view_->setChart(chart);  // the view lets go of the chart it had
    delete old;
    makeInteractive(chart, runs_, decimalSeparator_, view_);
}

void ChartWindow::saveImage(const QString& path) {
    saveChartView(view_, path);
}

void ChartWindow::askAndSaveImage() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz obraz"), QString(),
                                     QStringLiteral("Obraz PNG (*.png);;Grafika SVG (*.svg)"));
    // An empty path means the dialog was cancelled, and nothing is saved.
    if (path.isEmpty()) {
        return;
    }
    saveImage(path);
}

}  // namespace welkor
