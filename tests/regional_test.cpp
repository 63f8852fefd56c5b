// Prints and checks the decimal separator taken from the environment's
// regional settings; the expected separator is the first argument.
#include <QCoreApplication>
#include <clocale>
#include <cstdio>

#include "decimalseparator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const char separator = welkor::systemDecimalSeparator();
    std::printf("separator '%c'\n", separator);
    if (argc < 2 || argv[1][0] != separator) {
        std::printf("expected '%s'\n", argc < 2 ? "?" : argv[1]);
        return 1;
    }
    return 0;
}
