/*
 * Reads a friction table file into the one-line form "speed μ; speed μ". Each point line is
 * checked cell by cell, and then the whole table is checked with readLawTable. Every refusal is a
 * FileError whose text begins with the quoted path, followed by the line, column and cell at
 * fault.
 */
#include "lawtablefile.h"

#include <QStringList>
#include <QStringView>

#include <array>

#include "errors.h"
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
        readNumber(cell.toStdString(), decimalSeparator);
        return true;
    } catch (const WelkorError&) {
        return false;
    }
}

// Whether a cell begins as a number does (a sign, then a digit or the
// decimal separator): a line whose first cell does not is a line of
// captions, one whose first cell does is a point.
bool startsAsNumber(const QString& cell, char decimalSeparator) {
    QStringView text(cell);
    // With ',' as the separator, "-0,5" gives true once the sign is stepped over; "prędkość", "+"
    // and an empty cell give false.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        text = text.mid(1);
    }
    return !text.isEmpty() && ((text.front() >= u'0' && text.front() <= u'9') ||
                               text.front() == QLatin1Char(decimalSeparator));
}

QString quotedCell(const QString& cell) {
    return QString::fromStdString(
        quotedText(cell.toStdString(), MessageLanguage::Polish, "„", "”"));
}

}  // namespace

std::string readLawTableFile(const QString& path, char decimalSeparator) {
    const QString content =
        QString::fromUtf8(readFile(path, kLawTableFileMaxBytes, Pipes::GivenOnPurpose));
    // A ';' anywhere in the file, or ',' as the decimal separator, makes ';' the cell separator;
    // otherwise it is ','. Under '.', "40,0.29" splits into "40" and "0.29".
    const QChar cellSeparator =
        content.contains(u';') || decimalSeparator == ',' ? QChar(u';') : QChar(u',');
    static const std::array<const char*, 2> kColumns = {"prędkość", "μ"};
    std::string table;
    // Lines are split on '\n' only, and trimmed() takes off the '\r' of a Windows line end. The
    // index i also counts blank and caption lines, so i + 1 is the file's line number.
    const QStringList lines = content.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        QStringList cells = line.split(cellSeparator);
        for (QString& cell : cells) {
            cell = cell.trimmed();
        }
        // Captions stand only above the first point; any other line is a
        // point, and one that does not read is refused, never passed over.
        if (table.empty() && !startsAsNumber(cells[0], decimalSeparator)) {
            continue;
        }
        // fail throws, so a refused line goes no further.
        const auto refuse = [&](const QString& why) {
            fail(path, QStringLiteral("wiersz %1 musi podawać dwie liczby, prędkość w km/h i μ, "
                                      "rozdzielone znakiem „%2”, a %3")
                           .arg(i + 1)
                           .arg(cellSeparator)
                           .arg(why));
        };
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // A third cell is refused before it is read, so kColumns below is only ever indexed by
            // 0 or 1.
            if (c >= 2) {
                refuse(
                    QStringLiteral("ma też kolumnę %1 (%2)").arg(c + 1).arg(quotedCell(cells[c])));
            }
            if (!isNumber(cells[c], decimalSeparator)) {
                refuse(QStringLiteral("w kolumnie %1 (%2) jest %3")
                           .arg(c + 1)
                           .arg(QString::fromUtf8(kColumns[static_cast<std::size_t>(c)]),
                                quotedCell(cells[c])));
            }
        }
        // A line of one cell passes the loop above and is refused here.
        if (cells.size() < 2) {
            refuse(QStringLiteral("nie ma kolumny 2 (μ)"));
        }
        if (!table.empty()) {
            table += "; ";
        }
        // The cells keep the file's decimal separator, as the sheet's text does.
        table += cells[0].toStdString() + ' ' + cells[1].toStdString();
    }
    try {
        // readLawTable's own message is placed after the path.
        readLawTable(table, kSpeedTableCaption, decimalSeparator);
    } catch (const WelkorError& e) {
        fail(path, QString::fromStdString(e.what()));
    }
    return table;
}

}  // namespace welkor
