/*
 * Supplies the Polish wording that file error messages are assembled from, turning paths, error
 * numbers and byte counts into text.
 */
#include "fileerror.h"

#include <QDir>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace welkor {

bool isStandardStream(const QString& path) {
    return path == QLatin1String("-");
}

// Native separators, so a path is shown as the platform writes it, inside the Polish „” quotes.
QString quotedPath(const QString& path) {
    return QStringLiteral("„%1”").arg(QDir::toNativeSeparators(path));
}

QString systemReason(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
            return QStringLiteral("brak miejsca na urządzeniu");
        case EDQUOT:
            return QStringLiteral("przekroczony przydział miejsca na dysku");
        case EFBIG:
            return QStringLiteral("plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku)");
        // Several numbers share one text: the permission, busy and too-many-files errors each read
        // alike.
        case EACCES:
        case EPERM:
            return QStringLiteral("brak uprawnień");
        case EROFS:
            return QStringLiteral("system plików jest tylko do odczytu");
        case ENOENT:
            return QStringLiteral("nie ma takiego pliku ani folderu");
        case ENOTDIR:
            return QStringLiteral("część ścieżki nie jest folderem");
        case EISDIR:
            return QStringLiteral("to jest folder, nie plik");
        case ENAMETOOLONG:
            return QStringLiteral("nazwa jest za długa");
        case ELOOP:
            return QStringLiteral("za dużo dowiązań symbolicznych w ścieżce");
        case EIO:
            return QStringLiteral("błąd wejścia-wyjścia urządzenia");
        case EPIPE:
            return QStringLiteral("odbiorca zamknął potok");
        case ENXIO:
            return QStringLiteral("nikt nie odbiera (urządzenie albo potok bez odbiorcy)");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("plik jest zajęty");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("za dużo otwartych plików");
        case ENOMEM:
            return QStringLiteral("brak pamięci");
        // Any other number falls back to the C library's own text, converted from the local 8-bit
        // encoding.
        default:
            return QStringLiteral("błąd systemu: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString sizeText(qint64 bytes) {
    const auto scaled = [bytes](double unit, const char* name) {
        // One decimal, with the comma of Polish text, and none when it is 0.
        const double tenths = std::round(static_cast<double>(bytes) / unit * 10);
        // The fmod test picks the decimals: 1048576 bytes give 10 tenths, so "1 MB"; 1400000 give
        // 13.35, rounded to 13 tenths, so "1,3 MB".
        QString number = QString::number(tenths / 10, 'f', std::fmod(tenths, 10) == 0 ? 0 : 1);
        return number.replace(u'.', u',') + u' ' + QLatin1String(name);
    };
    // Units are binary: 1024 bytes make a kB and 1048576 a MB; under 1024 the exact count is shown
    // in bytes.
    if (bytes >= 1024 * 1024) {
        return scaled(1024.0 * 1024.0, "MB");
    }
    // The unit is chosen before rounding, so 1048575 bytes, just below a MB, come out as "1024
    // kB".
    if (bytes >= 1024) {
        return scaled(1024.0, "kB");
    }
    return QString::number(bytes) + QStringLiteral(" B");
}

}  // namespace welkor
