#pragma once
// Reading the values of the options of `solve` and `margins`: a figure or a
// target ("distance=700@100", "lambda@120:train"), a tolerance
// ("mass=5%:normal"), a field's key, a whole number. Each throws UsageError
// for a text it cannot take; numbers stay texts, read later with the
// separator in force.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "options.h"

namespace welkor::cli {

// The figure's word as options write it: "nq", "distance", "lambda",
// "lambda-min", "tau".
const char* figureWordOf(FigureKind kind);
// The syntax of a figure (a target: with its value), for messages and help.
QString figureSyntax(bool target);
// How a figure's text begins, for the completion: "nq", "distance@"
// ... (a target: "nq=", "distance=" ...).
QStringList figureWords(bool target);
// A figure (target false) or a target given to --OPTION.
FigureAsTyped parseFigure(const QString& option, const QString& given, bool target);
// A --tolerance value; any field of the sheet (the study says why a count
// or a size takes none).
ToleranceAsTyped parseTolerance(const QString& given);

// The keys of the fields a solve varies.
QStringList designFieldKeys();
// The keys of the fields that take a tolerance, or of every field.
QStringList toleranceFieldKeys(bool onlyTaking);
// The field of `key` among `allowed`.
Quantity fieldOfOptionKey(const QString& option, const QString& key, const QStringList& allowed);
// A whole number from `low` to 100000000.
std::size_t wholeOptionNumber(const QString& option, const QString& value, std::uint64_t low);

}  // namespace welkor::cli
