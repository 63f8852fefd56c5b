#pragma once
// The splash window: the program's picture in front of all other windows for
// a fraction of a second at start-up. Its short timer keeps the main window
// hidden behind it; its 200 ms timer brings the main window back and
// destroys the splash window.

#include <QTimer>
#include <QWidget>

#include "errors.h"

namespace welkor {

// The error raised when the platform has no timer left for the splash window.
class NoTimerError : public WelkorError {
  public:
    NoTimerError();
};

// Throws NoTimerError unless the timer is really counting. A timer that the
// platform refused still reports itself active, with the id 0.
void requireTimer(const QTimer& timer);

class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    // Builds the window hidden, its picture (objectName "Image1") at the
    // top left, and starts both timers: "Timer1" (200 ms, the end of the
    // splash) and "Timer2" (1 ms, keeps the splash in front of
    // `mainWindow`). Throws NoTimerError when a timer cannot be had.
    explicit SplashWindow(QWidget& mainWindow);

    // The short tick: hides the main window and shows the splash window in
    // front.
    void showInFront();
    // The long tick: shows the main window in front and destroys the splash
    // window with its picture and timers, once the handler has returned.
    void finish();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // A started timer of the window calling `handler`; throws NoTimerError
    // when the platform has none left.
    QTimer* makeTimer(const char* name, int intervalMs, void (SplashWindow::*handler)());

    QWidget& mainWindow_;
    QTimer* endTimer_ = nullptr;
    QTimer* frontTimer_ = nullptr;
    bool placed_ = false;
};

}  // namespace welkor
