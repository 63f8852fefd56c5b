// The brake test page ("Testy": gauges, braking intensity, entered speed,
// the run's switches, the Test button, two progress bars) and the results
// page ("Wyniki": the log, one line per simulated stop).

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "caption.h"
#include "mainwindow.h"
#include "needlegauge.h"

namespace welkor {

namespace {

// Per cent of the normal width; the form's font is set semi-condensed (87).
constexpr int kIntensityCaptionStretch = 83;

// Gauges show 100 units per bar, so full scale is 10 bar.
NeedleGauge* gauge(QWidget* page, const char* name, int progress, const QRect& geometry) {
    auto* dial = new NeedleGauge(page);
    dial->setObjectName(QString::fromLatin1(name));
    dial->setRange(0, 1000);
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

}  // namespace

void TForm1::buildTestPage() {
    QWidget* page = Panel2;
    Label3 =
        fixedCaption(page, "Label3", "Przewód hamulcowy", Qt::AlignHCenter, QRect(8, 8, 105, 13));
    Label4 = fixedCaption(page, "Label4", "Siłownik hamulcowy", Qt::AlignHCenter,
                          QRect(120, 8, 105, 13));
    Label17 = autoSizeCaption(page, "Label17", "Intensywność hamowania:", QPoint(232, 8));
    // In the stand-in font the caption would reach the left end of a
    // three-digit intensity ("100%", "113%"); a little narrower, both keep a
    // gap of a few pixels.
    QFont narrower = Label17->font();
    narrower.setStretch(kIntensityCaptionStretch);
    Label17->setFont(narrower);
    Label17->resize(Label17->sizeHint().width(), kCaptionHeight);
    Label18 = fixedCaption(page, "Label18", "0%", Qt::AlignRight, QRect(360, 8, 30, 13));
    CGauge1 = gauge(page, "CGauge1", 500, QRect(8, 24, 105, 57));
    CGauge2 = gauge(page, "CGauge2", 0, QRect(120, 24, 105, 57));
    Label2 = fixedCaption(page, "Label2", "Prędkość", Qt::AlignHCenter, QRect(8, 96, 57, 13));

    Edit2 = new QLineEdit(QStringLiteral("100"), page);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(8, 112, 57, 21);

    CheckBox2 = checkBox(page, "CheckBox2", "Czyść", true, QRect(72, 96, 57, 17));
    CheckBox1 = checkBox(page, "CheckBox1", "Wykres", false, QRect(72, 120, 57, 17));

    Button1 = new QPushButton(QStringLiteral("Test"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(136, 96, 89, 41);

    Label19 = autoSizeCaption(page, "Label19", "Postęp", QPoint(8, 144));
    ProgressBar1 = progressBar(page, "ProgressBar1", QRect(56, 144, 337, 17));
    Label20 = autoSizeCaption(page, "Label20", "Ogólem", QPoint(8, 168));
    ProgressBar2 = progressBar(page, "ProgressBar2", QRect(56, 168, 337, 17));
}

void TForm1::buildResultsPage() {
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 385, 177);
    Memo1->setReadOnly(true);
    // Read-only, yet the caret and keyboard selection work as in any edit.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(false);  // a Tab key stays in the log
}

}  // namespace welkor
