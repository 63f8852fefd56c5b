#pragma once

class QTableView;

namespace welkor {

// Gives the table column heads that wrap between words: a column is as wide
// as its widest cell or the longest word of its head, and a head wider than
// that takes more lines, never clipped.
void wrapColumnHeads(QTableView& table);

}  // namespace welkor
