#pragma once
// What keeps the window alive while a brake test run holds the UI thread for
// long (a sweep to thousands of km/h runs for many seconds). For its first
// half second a run touches nothing: short runs keep their exact display
// order and never enter the event loop. After that the run shows a busy
// cursor and, every few tens of milliseconds, lets the event loop repaint
// the window and answer the window manager, while every mouse, key and wheel
// event is dropped (not queued, so nothing of it acts after the run) except
// Esc, which asks the run to stop, as does the window's close box. The other
// windows then say in their titles why they do not answer.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace welkor {

class LongRunGuard : public QObject {
  public:
    // How long a run may hold the window before the guard steps in.
    static constexpr qint64 kQuietMs = 500;
    // How often the event loop is let in after that.
    static constexpr qint64 kPumpMs = 25;

    // The words the other windows' titles end with while a run holds them.
    static QString busyTitleSuffix();

    // A run begins in `window` (for the other windows, the one that is
    // busy): the clock starts, no stop is asked.
    void begin(QWidget* window = nullptr);
    // A run ended (also by an error): the cursor and the input return.
    void end();
    bool running() const { return running_; }

    // Asked by the run now and then: true once the user asked it to stop.
    bool stopRequested();
    // The close box during a run: the run stops, then the window closes.
    void requestClose();
    bool closeRequested() const { return closeRequested_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void holdInput();

    struct HeldWindow {
        QPointer<QWidget> window;
        QString title;
    };

    QElapsedTimer clock_;
    qint64 lastPumpMs_ = 0;
    bool running_ = false;
    bool holding_ = false;  // the busy cursor is shown and input is dropped
    bool stop_ = false;
    bool closeRequested_ = false;
    QPointer<QWidget> runWindow_;
    std::vector<HeldWindow> heldWindows_;  // their titles say they wait
};

}  // namespace welkor
