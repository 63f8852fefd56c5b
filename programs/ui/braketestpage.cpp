#include "braketestpage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "caption.h"
#include "gaugescale.h"
#include "needlegauge.h"
#include "numberformat.h"
#include "runrecord.h"
#include "testrun.h"
#include "windowsession.h"

namespace welkor {

namespace {

// Per cent of the normal width; the window's font is set semi-condensed (87).
constexpr int kIntensityCaptionStretch = 83;

// Gauges show 100 units per bar, so full scale is 10 bar.
NeedleGauge* gauge(QWidget* page, const char* name, int progress, const QRect& geometry) {
    auto* dial = new NeedleGauge(page);
    dial->setObjectName(QString::fromLatin1(name));
    dial->setRange(kPressureGaugeScale.min, kPressureGaugeScale.max);
    dial->setProgress(progress);
    dial->setGeometry(geometry);
    return dial;
}

QCheckBox* checkBox(QWidget* page, const char* name, const char* text, bool checked,
                    const QRect& geometry) {
    auto* box = new QCheckBox(QString::fromUtf8(text), page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    box->setGeometry(geometry);
    return box;
}

// Disabled: the bar takes no input, but shows its progress in the normal
// colours all the same.
QProgressBar* progressBar(QWidget* page, const char* name, const QRect& geometry) {
    auto* bar = new QProgressBar(page);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setEnabled(false);
    QPalette colours = bar->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::Base, QPalette::Window}) {
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    }
    bar->setPalette(colours);
    bar->setGeometry(geometry);
    return bar;
}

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

BrakeTestPage::BrakeTestPage(WindowSession& session, QWidget* window)
    : WindowPage(window, "Panel2"), session_(session) {
    const TestPageValues& settings = session.testPage();
    fixedCaption(this, "Label3", "Przewód hamulcowy", Qt::AlignHCenter, QRect(8, 8, 105, 13));
    fixedCaption(this, "Label4", "Siłownik hamulcowy", Qt::AlignHCenter, QRect(120, 8, 105, 13));
    QLabel* intensityCaption =
        autoSizeCaption(this, "Label17", "Intensywność hamowania:", QPoint(232, 8));
    // In the stand-in font the caption would reach the left end of a
    // three-digit intensity ("100%", "113%"); a little narrower, both keep a
    // gap of a few pixels.
    QFont narrower = intensityCaption->font();
    narrower.setStretch(kIntensityCaptionStretch);
    intensityCaption->setFont(narrower);
    intensityCaption->resize(intensityCaption->sizeHint().width(), kCaptionHeight);
    intensityLabel_ = fixedCaption(this, "Label18", "0%", Qt::AlignRight, QRect(360, 8, 30, 13));
    pipeGauge_ = gauge(this, "CGauge1", 500, QRect(8, 24, 105, 57));
    cylinderGauge_ = gauge(this, "CGauge2", 0, QRect(120, 24, 105, 57));
    fixedCaption(this, "Label2", "Prędkość", Qt::AlignHCenter, QRect(8, 96, 57, 13));

    speedEdit_ = new QLineEdit(QString::fromStdString(settings.speed), this);
    speedEdit_->setObjectName(QStringLiteral("Edit2"));
    speedEdit_->setGeometry(8, 112, 57, 21);
    // A vehicle file keeps the speed as typed, whatever its length.
    speedEdit_->setMaxLength(std::numeric_limits<int>::max());

    clearBox_ = checkBox(this, "CheckBox2", "Czyść", settings.clear, QRect(72, 96, 57, 17));
    sweepBox_ = checkBox(this, "CheckBox1", "Wykres", settings.sweep, QRect(72, 120, 57, 17));

    testButton_ = new QPushButton(QString::fromUtf8(kTestCaption), this);
    testButton_->setObjectName(QStringLiteral("Button1"));
    testButton_->setGeometry(136, 96, 89, 41);

    fillTimeLabel_ =
        fixedCaption(this, "FillTimeLabel", "", Qt::AlignLeft, QRect(232, 96, 161, 13));
    fillTimeLabel_->setToolTip(QStringLiteral(
        "Czas, po którym ciśnienie w cylindrze hamulcowym osiągnęło 95 % ciśnienia najwyższego, "
        "w ostatnim hamowaniu"));

    autoSizeCaption(this, "Label19", "Postęp", QPoint(8, 144));
    stopProgressBar_ = progressBar(this, "ProgressBar1", QRect(56, 144, 337, 17));
    autoSizeCaption(this, "Label20", "Ogólem", QPoint(8, 168));
    runProgressBar_ = progressBar(this, "ProgressBar2", QRect(56, 168, 337, 17));

    connect(speedEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { session_.setSpeedText(text.toStdString()); });
    connect(sweepBox_, &QCheckBox::toggled, this, [this](bool on) { session_.setSweep(on); });
    connect(clearBox_, &QCheckBox::toggled, this, [this](bool on) { session_.setClear(on); });
    connect(testButton_, &QPushButton::clicked, this, [this] { emit testRequested(); });
    connect(speedEdit_, &QLineEdit::returnPressed, this, [this] { emit testRequested(); });
}

void BrakeTestPage::showFillTime(std::optional<float> timeS, char decimalSeparator) {
    fillTimeLabel_->setText(
        timeS ? QStringLiteral("95 % ciśnienia: %1 s")
                    .arg(QString::fromStdString(formatFixed(*timeS, 15, 2, decimalSeparator)))
              : QString());
    fillTimeLabel_->repaint();
}

void BrakeTestPage::showSettings(const TestPageValues& page) {
    speedEdit_->setText(QString::fromStdString(page.speed));
    sweepBox_->setChecked(page.sweep);
    clearBox_->setChecked(page.clear);
}

void BrakeTestPage::showRunning(bool running) {
    testButton_->setText(QString::fromUtf8(running ? kBusyCaption : kTestCaption));
    testButton_->repaint();
    testButton_->setEnabled(!running);
    testButton_->repaint();
}

void BrakeTestPage::scaleStopProgress(int wholeKmh) {
    stopProgressMax_ = wholeKmh;
    const int range = std::max(wholeKmh, stopProgressBar_->minimum() + 1);
    if (range != stopProgressBar_->maximum()) {
        stopProgressBar_->setMaximum(range);
        stopProgressBar_->repaint();
    }
    showPosition(stopProgressBar_, stopProgressPosition_, stopProgressMax_);
}

void BrakeTestPage::showStopProgress(int lostKmh) {
    stopProgressPosition_ = lostKmh;
    showPosition(stopProgressBar_, lostKmh, stopProgressMax_);
}

void BrakeTestPage::showRunProgress(int percent) {
    showPosition(runProgressBar_, percent, runProgressBar_->maximum());
}

void BrakeTestPage::showState(const StateFrame& frame, char decimalSeparator) {
    if (frame.pipeGauge) {
        pipeGauge_->setProgress(*frame.pipeGauge);
    }
    if (frame.cylinderGauge) {
        cylinderGauge_->setProgress(*frame.cylinderGauge);
    }
    if (frame.intensityPercent) {
        intensityLabel_->setText(
            QString::fromStdString(intensityText(*frame.intensityPercent, decimalSeparator)));
        intensityLabel_->repaint();
    }
}

std::vector<QWidget*> BrakeTestPage::focusOrder() const {
    return {testButton_, speedEdit_, sweepBox_, stopProgressBar_, runProgressBar_, clearBox_};
}

}  // namespace welkor
