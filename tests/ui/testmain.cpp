// One QApplication for all widget tests, on the offscreen platform. The
// decimal separator is a process-wide regional setting, so each test
// program runs under the one its build names (WELKOR_TEST_LC_ALL): the
// Polish comma, or the point of the C locale.

#include <QApplication>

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
    welkor::testing_ui::startMessageBoxWatchdog();
    return RUN_ALL_TESTS();
}
