#pragma once
// The program's start-up: the main window, then the splash window, then the
// event loop until the main window is closed.

#include <QApplication>
#include <QIcon>

#include <functional>

namespace welkor {

// The application icon built into the program, shown in the title bars of
// both windows.
QIcon applicationIcon();

// Qt's own texts (the context menus of the fields and the log, the buttons
// of its dialogs) in Polish, from Qt's translations installed with the
// system (Debian package qt6-translations-l10n). True when they were found;
// without them those texts stay in English.
bool installQtTranslations(QApplication& application);

// Runs one part of start-up. An error that escapes it is shown in the
// standard error box; start-up then ends there.
void guardStartup(const std::function<void()>& part);

// Creates the main window (hidden), then the splash window (hidden, its timers
// counting), shows the main window and runs the event loop until the main
// window is closed. Returns the process exit code: 0, also after an error
// that ended start-up.
int runStartup(QApplication& application);

// True when the windowing system can be reached: a display is named, or Qt is
// told to use a platform that needs none.
bool displayAvailable();

// What to tell a user who started the program without a display.
const char* noDisplayAdvice();

}  // namespace welkor
