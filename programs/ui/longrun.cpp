/*
 * Lets a long run on the UI thread keep the windows painted while it drops the user's input. begin
 * starts the clock, and the run then calls stopRequested now and then. After the quiet time that
 * call installs an application-wide event filter, marks the other windows' titles and lets the
 * event loop in at a steady pace. end undoes all of this. Esc, seen by the filter, and
 * requestClose both set the stop flag that stopRequested returns.
 */
#include "longrun.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

namespace welkor {

namespace {

// The events of the user's hands; everything else (paint, expose, timers,
// the window manager's pings and close requests) is handled as usual.
bool isUserInput(QEvent::Type type) {
    // Only these event types are dropped during a run. Any other type goes on to its receiver, so
    // paints and the window manager's messages are still answered.
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString LongRunGuard::busyTitleSuffix() {
    return QStringLiteral(" — czeka: w innym oknie trwa obliczenie (Esc je przerywa)");
}

void LongRunGuard::begin(QWidget* window) {
    // The top-level window is kept, since the other top-level windows are compared against it.
    runWindow_ = window != nullptr ? window->window() : nullptr;
    running_ = true;
    holding_ = false;
    stop_ = false;
    closeRequested_ = false;
    // Zero makes the first check after kQuietMs let the event loop in at once.
    lastPumpMs_ = 0;
    clock_.start();
}

void LongRunGuard::end() {
    if (holding_) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        holding_ = false;
        for (const HeldWindow& held : heldWindows_) {
            if (held.window) {
                held.window->setWindowTitle(held.title);
            }
        }
        heldWindows_.clear();
    }
    running_ = false;
}

bool LongRunGuard::stopRequested() {
    if (!running_) {
        return false;
    }
    const qint64 elapsedMs = clock_.elapsed();
    if (elapsedMs < kQuietMs) {
        return false;
    }
    // The input is taken over once per run: later calls only let the event loop in.
    if (!holding_) {
        holdInput();
    }
    // For example, checks at 510, 520 and 540 ms let the loop in at 510 and 540 but not at 520,
    // since only 10 ms have passed since 510.
    if (elapsedMs - lastPumpMs_ >= kPumpMs) {
        lastPumpMs_ = elapsedMs;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return stop_;
}

void LongRunGuard::requestClose() {
    // closeRequested_ is not cleared by end, so the caller can still ask for it after the run;
    // only begin clears it.
    closeRequested_ = true;
    stop_ = true;
}

void LongRunGuard::holdInput() {
    holding_ = true;
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    qApp->installEventFilter(this);
    heldWindows_.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The run's own window and hidden or untitled windows keep their titles. The saved title
        // is put back by end, which skips any window closed in the meantime.
        if (window->isVisible() && window != runWindow_ && window->isWindow() &&
            !window->windowTitle().isEmpty()) {
            heldWindows_.push_back({window, window->windowTitle()});
            window->setWindowTitle(window->windowTitle() + busyTitleSuffix());
        }
    }
}

bool LongRunGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc asks for a stop but is still dropped like every other key.
        stop_ = true;
    }
    return true;
}

}  // namespace welkor
