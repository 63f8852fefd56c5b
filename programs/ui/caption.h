#pragma once
// Captions of the pages: single-line labels, 13 pixels high; and the line
// of a results window whose results are older than the sheet.

#include <QLabel>

namespace welkor {

inline constexpr int kCaptionHeight = 13;

// A caption of the given geometry with its text aligned left, centred or
// right in it. The stand-in font can draw a text wider than the design's
// font did; such a caption grows to fit its text rather than clip it,
// keeping the point it is aligned to (left edge, centre or right edge).
QLabel* fixedCaption(QWidget* page, const char* name, const char* text, Qt::Alignment horizontal,
                     const QRect& geometry);

// A caption as wide as its text.
QLabel* autoSizeCaption(QWidget* page, const char* name, const char* text, QPoint topLeft);

// The line a window of results shows when the sheet changed after the
// results shown were made: bold dark red, wrapped, hidden until it has
// something to say.
QLabel* staleResultsLabel(QWidget* window);

}  // namespace welkor
