#pragma once
// Texts a control shows whole where its room would cut them: column heads
// and placeholders.

class QLineEdit;
class QTableView;

namespace welkor {

// Gives the table column heads that wrap between words: a column is as wide
// as its widest cell or the longest word of its head, and a head wider than
// that takes more lines, never clipped.
void wrapColumnHeads(QTableView& table);

// Makes the field at least as wide as its placeholder text (set before).
void showPlaceholderWhole(QLineEdit& edit);

}  // namespace welkor
