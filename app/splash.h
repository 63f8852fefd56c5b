#pragma once
// The splash window: the program's picture in front of all other windows for
// a fraction of a second at start-up. Its short timer keeps the main window
// hidden behind it; its 200 ms timer brings the main window back and
// destroys the splash window.

#include <QLabel>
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

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    // Sets Form2 before anything else, builds the window hidden and starts
    // both timers. Throws NoTimerError (and leaves Form2 null) when a timer
    // cannot be had.
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;  // 200 ms: the end of the splash
    QTimer* Timer2 = nullptr;  // 1 ms: keeps the splash in front

  public slots:
    // Shows the main window in front and destroys the splash window with its
    // picture and timers, once the handler has returned.
    void Timer1Timer();
    // Hides the main window and shows the splash window in front.
    void Timer2Timer();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // A started timer of the window calling `handler`; throws NoTimerError
    // when the platform has none left.
    QTimer* makeTimer(const char* name, int intervalMs, void (TForm2::*handler)());

    bool placed_ = false;
};

// The splash window while it exists.
extern TForm2* Form2;

}  // namespace welkor
