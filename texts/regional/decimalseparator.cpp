/*
 * Narrows the system locale's decimal point to one printable ASCII character (0x21 to 0x7E),
 * otherwise falling back to '.'.
 */
#include "decimalseparator.h"

#include <QLocale>
#include <QString>

namespace welkor {

char systemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7F) {
        return static_cast<char>(point.at(0).unicode());
    }
    return '.';
}

}  // namespace welkor
