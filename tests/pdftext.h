#pragma once
// A written PDF read back as a reader would: the text that pdftotext
// (poppler-utils) extracts, laid out as shown, the page count of pdfinfo,
// and the rows of a report's table of stops.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace welkor::testing_support {

inline std::string runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).toStdString();
}

// The text of the whole document, or of one page (from 1).
inline std::string pdfText(const QString& path, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    return runTool(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

inline int pdfPages(const QString& path) {
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const auto match =
        pages.match(QString::fromStdString(runTool(QStringLiteral("pdfinfo"), {path})));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The rows of the stops table in the text: number, start speed, distance,
// time and mean deceleration, each as shown.
inline std::vector<std::vector<std::string>> stopRows(const std::string& text) {
    static const QRegularExpression row(
        QStringLiteral("^\\s*(\\d+)\\s+(-?\\d+[,.]\\d\\d)\\s+(\\d+[,.]\\d\\d)\\s+(\\d+[,.]\\d\\d)"
                       "\\s+(\\S+)\\s*$"));
    std::vector<std::vector<std::string>> rows;
    for (const QString& line : QString::fromStdString(text).split(u'\n')) {
        const auto match = row.match(line);
        if (match.hasMatch()) {
            rows.push_back({});
            for (int i = 1; i <= 5; ++i) {
                rows.back().push_back(match.captured(i).toStdString());
            }
        }
    }
    return rows;
}

}  // namespace welkor::testing_support
