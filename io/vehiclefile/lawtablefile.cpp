#include "lawtablefile.h"

#include <QStringList>

#include "filereader.h"
#include "frictionlaw.h"
#include "numberreader.h"

namespace welkor {

namespace {

[[noreturn]] void fail(const QString& path, const QString& what) {
    throw FileError(quotedPath(path) + QStringLiteral(": ") + what);
}

bool isNumber(const QString& cell, char decimalSeparator) {
    try {
        readNumber(cell.trimmed().toStdString(), decimalSeparator);
        return true;
    } catch (const WelkorError&) {
        return false;
    }
}

}  // namespace

std::string readLawTableFile(const QString& path, char decimalSeparator) {
    const QString content =
        QString::fromUtf8(readFile(path, kLawTableFileMaxBytes, Pipes::GivenOnPurpose));
    const QChar cellSeparator =
        content.contains(u';') || decimalSeparator == ',' ? QChar(u';') : QChar(u',');
    std::string table;
    const QStringList lines = content.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const QStringList cells = line.split(cellSeparator);
        const bool numbers = cells.size() == 2 && isNumber(cells[0], decimalSeparator) &&
                             isNumber(cells[1], decimalSeparator);
        if (!numbers) {
            if (table.empty() && i == 0) {
                continue;  // the captions
            }
            fail(path, QStringLiteral("wiersz %1 musi podawać dwie liczby, prędkość w km/h i μ, "
                                      "rozdzielone znakiem „%2”")
                           .arg(i + 1)
                           .arg(cellSeparator));
        }
        if (!table.empty()) {
            table += "; ";
        }
        table += cells[0].trimmed().toStdString() + ' ' + cells[1].trimmed().toStdString();
    }
    try {
        readLawTable(table, kSpeedTableCaption, decimalSeparator);
    } catch (const WelkorError& e) {
        fail(path, QString::fromStdString(e.what()));
    }
    return table;
}

}  // namespace welkor
