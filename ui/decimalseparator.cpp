/*
 * The ASCII check keeps the narrowing cast to char exact; any other separator, including an empty
 * string, yields a point.
 */
#include "decimalseparator.h"

#include <QLocale>
#include <QString>

namespace welkor {

char localeDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.front().unicode() < 0x80) {
        return static_cast<char>(point.front().unicode());
    }
    return '.';
}

}  // namespace welkor
