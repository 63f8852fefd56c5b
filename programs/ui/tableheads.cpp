/*
 * Replaces a table's horizontal header with one whose heads wrap between words. Each section's
 * size comes from two things: the widest cell of its column and the longest word of its head. A
 * head that fits within that width keeps the base header's one-line size.
 */
#include "tableheads.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace welkor {

namespace {

class WrappingHeader : public QHeaderView {
  public:
    explicit WrappingHeader(QTableView& table)
        : QHeaderView(Qt::Horizontal, &table), table_(table) {
        setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
        // As the table's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

  protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const QSize oneLine = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (model() == nullptr) {
            return oneLine;
        }
        const QString text =
            model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QFontMetrics metrics = fontMetrics();
        const int textWidth = metrics.horizontalAdvance(text);
        // Padding is what the base size adds around the one-line text. The same padding is added
        // back around the wrapped width.
        const int padding = oneLine.width() - textWidth;
        int longestWord = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        }
        const int cells =
            static_cast<const QAbstractItemView&>(table_).sizeHintForColumn(logicalIndex);
        // Example: cells 60, padding 10, longest word 40, text 90. The width is max(40, 50) = 50,
        // which is under 90, so the head wraps at 50 and its section is 60 wide.
        const int width = std::max(longestWord, cells - padding);
        if (width >= textWidth) {
            return oneLine;
        }
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, text);
        // The extra lines of the wrapped text are added on top of the base one-line height.
        return QSize(
            width + padding,
            std::max(oneLine.height(), wrapped.height() + oneLine.height() - metrics.height()));
    }

  private:
    QTableView& table_;
};

}  // namespace

void wrapColumnHeads(QTableView& table) {
    table.setHorizontalHeader(new WrappingHeader(table));
}

}  // namespace welkor
