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
#include "runrecord.h"
#include "statusline.h"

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

void WindowRunDisplays::setButton(const char* caption, bool enabled) {
    QPushButton* button = form_.Button1;
    button->setText(QString::fromUtf8(caption));
    button->repaint();
    button->setEnabled(enabled);
    button->repaint();
}

void WindowRunDisplays::runStarted() {
    record_.runStarted();
    stops_.clear();
    clearedLog_ = false;
    setButton(kBusyCaption, false);
}

void WindowRunDisplays::progressScaled(int wholeKmh) {
    record_.progressScaled(wholeKmh);
    QProgressBar* bar = form_.ProgressBar1;
    progressMax_ = wholeKmh;
    const int range = std::max(wholeKmh, bar->minimum() + 1);
    if (range != bar->maximum()) {
        bar->setMaximum(range);
        bar->repaint();
    }
    showPosition(bar, progressPosition_, progressMax_);
}

void WindowRunDisplays::progressRestarted() {
    record_.progressRestarted();
    progressPosition_ = 0;
    showPosition(form_.ProgressBar1, 0, progressMax_);
}

void WindowRunDisplays::progressMoved(int lostKmh, long long) {
    record_.progressMoved(lostKmh, 0);
    progressPosition_ = lostKmh;
    showPosition(form_.ProgressBar1, lostKmh, progressMax_);
}

void WindowRunDisplays::runProgressed(int percent) {
    record_.runProgressed(percent);
    showPosition(form_.ProgressBar2, percent, form_.ProgressBar2->maximum());
}

void WindowRunDisplays::stateShown(const StateFrame& frame) {
    record_.stateShown(frame);
    const char separator = form_.decimalSeparator();
    form_.setWindowTitle(QString::fromStdString(statusLine(frame.state, separator)));
    if (frame.pipeGauge) {
        form_.CGauge1->setProgress(*frame.pipeGauge);
    }
    if (frame.cylinderGauge) {
        form_.CGauge2->setProgress(*frame.cylinderGauge);
    }
    if (frame.intensityPercent) {
        form_.Label18->setText(
            QString::fromStdString(intensityText(*frame.intensityPercent, separator)));
        form_.Label18->repaint();
    }
}

void WindowRunDisplays::logCleared() {
    record_.logCleared();
    clearedLog_ = true;
    form_.Memo1->clear();
}

void WindowRunDisplays::stopFinished(const StopRecord& stop) {
    record_.stopFinished(stop);
    form_.Memo1->appendPlainText(
        QString::fromStdString(stopLogLine(stop, form_.decimalSeparator())));
    stops_.push_back(stop);
}

bool WindowRunDisplays::stopRequested(long long) {
    return longRun_.stopRequested();
}

void WindowRunDisplays::runEnded(const RunEnd& end) {
    record_.runEnded(end);
    setButton(kTestCaption, true);
}

std::string windowErrorMessage(const WelkorError& error) {
    if (error.kind() == ErrorKind::SpeedBelowScale) {
        return "TProgressBar property out of range";
    }
    return error.what();
}

}  // namespace welkor
