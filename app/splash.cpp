#include "splash.h"

#include <QFont>
#include <QPixmap>

#include "mainwindow.h"
#include "windowplacement.h"

namespace welkor {

TForm2* Form2 = nullptr;

NoTimerError::NoTimerError() : WelkorError("Not enough timers available") {}

void requireTimer(const QTimer& timer) {
    if (timer.timerId() <= 0)
        throw NoTimerError();
}

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint) {
    Form2 = this;
    try {
        setWindowTitle(QStringLiteral("WELKOR — uruchamianie…"));
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(11);
        setFont(font);
        // Closing the splash only hides it; the program ends with the main
        // window alone.
        setAttribute(Qt::WA_QuitOnClose, false);

        Image1 = new QLabel(this);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setPixmap(QPixmap(QStringLiteral(":/welkor/splash.bmp")));
        Image1->move(0, 0);
        Image1->resize(Image1->pixmap().isNull() ? QSize(675, 200) : Image1->pixmap().size());
        // The window fits itself around the picture and keeps that size.
        setFixedSize(Image1->size());

        Timer1 = makeTimer("Timer1", 200, &TForm2::Timer1Timer);
        Timer2 = makeTimer("Timer2", 1, &TForm2::Timer2Timer);
    } catch (...) {
        Form2 = nullptr;
        throw;
    }
}

TForm2::~TForm2() {
    if (Form2 == this)
        Form2 = nullptr;
}

QTimer* TForm2::makeTimer(const char* name, int intervalMs, void (TForm2::*handler)()) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, handler);
    timer->start();
    requireTimer(*timer);
    return timer;
}

void TForm2::showEvent(QShowEvent* event) {
    if (!placed_) {
        // Centred on the desktop at its first showing.
        placed_ = true;
        centreOnDesktop(*this);
    }
    QWidget::showEvent(event);
}

void TForm2::Timer2Timer() {
    Form1->hide();
    Form2->raise();
    Form2->show();
    Form2->raise();
}

void TForm2::Timer1Timer() {
    Form1->show();
    Form1->raise();
    // The splash goes for good: its timers stop now, so that no tick comes
    // between this handler and the destruction, and the window is deleted
    // when the handler has returned.
    Timer1->stop();
    Timer2->stop();
    hide();
    deleteLater();
}

}  // namespace welkor
