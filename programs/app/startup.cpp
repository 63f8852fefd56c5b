#include "startup.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <exception>
#include <memory>

#include "errorbox.h"
#include "mainwindow.h"
#include "splash.h"

namespace welkor {

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/welkor/welkor.ico"));
}

bool installQtTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void guardStartup(const std::function<void()>& part) {
    try {
        part();
    } catch (const std::exception& error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
}

int runStartup(QApplication& application) {
    QApplication::setWindowIcon(applicationIcon());
    // Owned here, so that a main window whose construction failed half-way is
    // never deleted twice. The splash deletes itself when it ends; one that
    // is still there when the event loop ends is deleted here.
    std::unique_ptr<MainWindow> mainWindow;
    QPointer<SplashWindow> splash;
    guardStartup([&application, &mainWindow, &splash] {
        mainWindow = std::make_unique<MainWindow>();  // the first window, so the main one
        splash = new SplashWindow(*mainWindow);       // its timers count from here
        // The event loop begins by showing the main window; no timer tick is
        // handled before it is shown.
        mainWindow->show();
        application.exec();
    });
    delete splash.data();
    mainWindow.reset();
    return 0;
}

bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

const char* noDisplayAdvice() {
    return "No display found: Welkor is a desktop program and needs one.\n"
           "To run it on a virtual display:  xvfb-run -s '-screen 0 1024x768x24' welkor\n";
}

}  // namespace welkor
