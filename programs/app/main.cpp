// Welkor: the air brake of one railway vehicle.

#include <QApplication>

#include <clocale>
#include <cstdio>

#include "filewriter.h"
#include "startup.h"

int main(int, char** argv) {
    // Under a file-size limit a report or a vehicle file that grows past it
    // fails with a message, rather than ending the window and its typed work.
    welkor::ignoreFileSizeSignal();
    if (!welkor::displayAvailable()) {
        // Start-up cannot even show its error box; it ends with exit code 0
        // as after any error that ends start-up.
        std::fputs(welkor::noDisplayAdvice(), stderr);
        return 0;
    }
    // The program takes no command-line arguments: the toolkit gets the
    // program's name alone, so that none of its own options (a window title,
    // a mirrored layout) can change the windows.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    // Numbers are read and written by the program's own rules; the C library
    // keeps the C locale's point for them.
    std::setlocale(LC_NUMERIC, "C");
    welkor::installQtTranslations(application);
    return welkor::runStartup(application);
}
