#include "splash.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>

#include "windowplacement.h"

namespace welkor {

NoTimerError::NoTimerError() : WelkorError("Not enough timers available") {}

void requireTimer(const QTimer& timer) {
    if (timer.timerId() <= 0)
        throw NoTimerError();
}

SplashWindow::SplashWindow(QWidget& mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("WELKOR — uruchamianie…"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    // Closing the splash only hides it; the program ends with the main
    // window alone.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QPixmap(QStringLiteral(":/welkor/splash.bmp")));
    picture->move(0, 0);
    picture->resize(picture->pixmap().isNull() ? QSize(675, 200) : picture->pixmap().size());
    // The window fits itself around the picture and keeps that size.
    setFixedSize(picture->size());

    endTimer_ = makeTimer("Timer1", 200, &SplashWindow::finish);
    frontTimer_ = makeTimer("Timer2", 1, &SplashWindow::showInFront);
}

QTimer* SplashWindow::makeTimer(const char* name, int intervalMs, void (SplashWindow::*handler)()) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, handler);
    timer->start();
    requireTimer(*timer);
    return timer;
}

void SplashWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        // Centred on the desktop at its first showing.
        placed_ = true;
        centreOnDesktop(*this);
    }
    QWidget::showEvent(event);
}

void SplashWindow::showInFront() {
    mainWindow_.hide();
    raise();
    show();
    raise();
}

void SplashWindow::finish() {
    mainWindow_.show();
    mainWindow_.raise();
    // The splash goes for good: its timers stop now, so that no tick comes
    // between this handler and the destruction, and the window is deleted
    // when the handler has returned.
    endTimer_->stop();
    frontTimer_->stop();
    hide();
    deleteLater();
}

}  // namespace welkor
