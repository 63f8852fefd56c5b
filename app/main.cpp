// Welkor: the air brake of one railway vehicle.

#include <QApplication>

#include <clocale>
#include <cstdio>

#include "startup.h"

int main(int argc, char** argv) {
    if (!welkor::displayAvailable()) {
        std::fputs(welkor::noDisplayAdvice(), stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // Numbers are read and written by the program's own rules; the C library
    // keeps the C locale's point for them.
    std::setlocale(LC_NUMERIC, "C");
    return welkor::runStartup(application);
}
