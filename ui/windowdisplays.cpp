#include "windowdisplays.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "longrun.h"
#include "mainwindow.h"
#include "needlegauge.h"

namespace welkor {

namespace {

// QProgressBar ignores a value outside its range instead of showing the
// nearer end, and a range of 0 to 0 turns it into a busy indicator; the bar
// is given at least one unit and the position is held within the maximum the
// run set. Its setValue repaints only after a change of at least one style
// chunk (9 pixels in Fusion); a smaller one would stay unseen until the run
// ends.
void showPosition(QProgressBar* bar, int position, int max) {
    const int shown = std::clamp(position, bar->minimum(), std::max(max, bar->minimum()));
    if (shown != bar->value()) {
        bar->setValue(shown);
        bar->repaint();
    }
}

}  // namespace

std::string WindowTestPage::speedText() const {
    return form_.Edit2->text().toStdString();
}

bool WindowTestPage::sweepChecked() const {
    return form_.CheckBox1->isChecked();
}

bool WindowTestPage::clearChecked() const {
    return form_.CheckBox2->isChecked();
}

void WindowRunDisplays::setButtonCaption(const std::string& caption) {
    form_.Button1->setText(QString::fromStdString(caption));
    form_.Button1->repaint();
}

void WindowRunDisplays::setButtonEnabled(bool enabled) {
    form_.Button1->setEnabled(enabled);
    form_.Button1->repaint();
}

void WindowRunDisplays::setProgressMax(int max) {
    QProgressBar* bar = form_.ProgressBar1;
    progressMax_ = max;
    const int range = std::max(max, bar->minimum() + 1);
    if (range != bar->maximum()) {
        bar->setMaximum(range);
        bar->repaint();
    }
    showPosition(bar, progressPosition_, progressMax_);
}

void WindowRunDisplays::setProgressPosition(int position) {
    progressPosition_ = position;
    showPosition(form_.ProgressBar1, position, progressMax_);
}

void WindowRunDisplays::setOverallPosition(int position) {
    showPosition(form_.ProgressBar2, position, form_.ProgressBar2->maximum());
}

void WindowRunDisplays::setPipeGauge(int progress) {
    form_.CGauge1->setProgress(progress);
}

void WindowRunDisplays::setCylinderGauge(int progress) {
    form_.CGauge2->setProgress(progress);
}

void WindowRunDisplays::setIntensityCaption(const std::string& caption) {
    form_.Label18->setText(QString::fromStdString(caption));
}

void WindowRunDisplays::refreshIntensity() {
    form_.Label18->repaint();
}

void WindowRunDisplays::startRun() {
    stops_.clear();
    logCleared_ = false;
    interrupted_ = false;
}

void WindowRunDisplays::clearLog() {
    logCleared_ = true;
    form_.Memo1->clear();
}

void WindowRunDisplays::appendLog(const std::string& line) {
    form_.Memo1->appendPlainText(QString::fromStdString(line));
}

void WindowRunDisplays::setTitle(const std::string& title) {
    form_.setWindowTitle(QString::fromStdString(title));
}

bool WindowRunDisplays::stopRequested() {
    interrupted_ = longRun_.stopRequested();
    return interrupted_;
}

}  // namespace welkor
