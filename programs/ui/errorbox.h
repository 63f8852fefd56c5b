#pragma once
// The standard error box: how an error that escapes an event handler (or
// start-up) reaches the user. After it the program goes on with the next
// event; nothing the handler did before the error is undone.

#include <QObject>
#include <QString>

#include <exception>

namespace welkor {

// The program file's name without directory and without everything from its
// first "." on, its first character unchanged and the rest lower-cased:
// "/opt/bin/WELKOR.bin" gives "Welkor".
QString applicationTitle();
QString applicationTitleFor(const QString& programPath);

// A modal box with a stop icon, one OK button, the caption
// applicationTitle() and the message with a full stop added when its last
// character comes after "." in the character code.
void showErrorBox(const QString& message);

// Runs a handler; an error that leaves it is shown in the error box instead
// of ending the event loop.
template <typename Handler>
void runHandler(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
}

// Connects a signal to a handler that runs through runHandler; the signal's
// arguments are not passed on.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectHandler(const Sender* sender, Signal signal, const QObject* context,
                                       Handler handler) {
    return QObject::connect(sender, signal, context, [handler] { runHandler(handler); });
}

}  // namespace welkor
