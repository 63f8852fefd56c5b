#include "wholetexts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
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
        const int padding = oneLine.width() - textWidth;
        int longestWord = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        }
        const int cells =
            static_cast<const QAbstractItemView&>(table_).sizeHintForColumn(logicalIndex);
        const int width = std::max(longestWord, cells - padding);
        if (width >= textWidth) {
            return oneLine;
        }
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, text);
        // The label is drawn within the header's margins: room for them, so
        // that it breaks where it was measured to, between words.
        const int slack = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        return QSize(
            width + padding + slack,
            std::max(oneLine.height(), wrapped.height() + oneLine.height() - metrics.height()));
    }

  private:
    QTableView& table_;
};

}  // namespace

void wrapColumnHeads(QTableView& table) {
    table.setHorizontalHeader(new WrappingHeader(table));
}

void showPlaceholderWhole(QLineEdit& edit) {
    const QFontMetrics metrics = edit.fontMetrics();
    // The field's own width for 17 characters, less them: its frame and
    // margins.
    const int padding = edit.sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    edit.setMinimumWidth(
        std::max(edit.minimumWidth(), metrics.horizontalAdvance(edit.placeholderText()) + padding));
}

}  // namespace welkor
