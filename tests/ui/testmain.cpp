// One QApplication for all widget tests, on the offscreen platform. The
// decimal separator is a process-wide regional setting, so each test
// program runs under the one its build names (WELKOR_TEST_LC_ALL): the
// Polish comma, or the point of the C locale.

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

#include "windowtesting.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", WELKOR_TEST_LC_ALL);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // QApplication sets the C library's locale from the environment; the
    // numeric core prints and parses independently of it, and so should
    // anything else in the process.
    std::setlocale(LC_NUMERIC, "C");
    // Settings (the folder of the last vehicle file) go to a folder of this
    // run, never to the user's own.
    const QTemporaryDir settingsDir;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(format, QSettings::SystemScope, settingsDir.path());
    }
    welkor::testing_ui::startMessageBoxWatchdog();
    return RUN_ALL_TESTS();
}
