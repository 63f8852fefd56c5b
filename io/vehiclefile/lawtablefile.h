#pragma once
// A block supplier's friction table as a CSV file: one point a line, speed
// in km/h and μ, the two separated by ";" or "," (a comma only where the
// decimal separator is not one), numbers with the separator in force. Lines
// of captions may stand above the first point: a line whose first cell does
// not begin with a number. For the tool's --law-table and the window's law
// editor.

#include <QString>

#include <string>

#include "fileerror.h"

namespace welkor {

// A table file is small; a larger one is refused before it is read.
inline constexpr qint64 kLawTableFileMaxBytes = 64 * 1024;

// The table's text as the sheet keeps it ("0 0,32; 40 0,29"), its points
// checked as the calculation reads them. Throws FileError naming the file
// and, for a line that begins with a number and does not read as a point
// (wherever it stands), its line and column.
std::string readLawTableFile(const QString& path, char decimalSeparator);

}  // namespace welkor
