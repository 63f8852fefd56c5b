#include "wholetexts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace welkor {

namespace {

// The words of a head on lines no wider than `width` (a word wider than
// that on a line of its own).
QStringList linesOf(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() &&
            metrics.horizontalAdvance(lines.back() + QLatin1Char(' ') + word) <= width) {
            lines.back() += QLatin1Char(' ') + word;
        } else {
            lines.append(word);
        }
    }
    return lines;
}

class WrappingHeader : public QHeaderView {
  public:
    explicit WrappingHeader(QTableView& table)
        : QHeaderView(Qt::Horizontal, &table), table_(table) {
        // As the table's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

  protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const QSize oneLine = QHeaderView::sectionSizeFromContents(logicalIndex);
        const QString text = headText(logicalIndex);
        const QFontMetrics metrics = fontMetrics();
        const int padding = paddingOf(logicalIndex);
        int longestWord = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        }
        const int cells =
            static_cast<const QAbstractItemView&>(table_).sizeHintForColumn(logicalIndex);
        const int width = std::max(longestWord, cells - padding);
        if (width >= metrics.horizontalAdvance(text)) {
            return oneLine;
        }
        const auto lines = static_cast<int>(linesOf(text, metrics, width).size());
        return QSize(width + padding, oneLine.height() + (lines - 1) * metrics.lineSpacing());
    }

    // The head as drawn: broken between words where the section is too
    // narrow for it on one line.
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const int room = sectionSize(logicalIndex) - paddingOf(logicalIndex);
        option->text = linesOf(headText(logicalIndex), fontMetrics(), room).join(QLatin1Char('\n'));
    }

  private:
    QString headText(int logicalIndex) const {
        return model() == nullptr
                   ? QString()
                   : model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    }

    // What a section takes beside its text: the margins at either side,
    // and as much again, so that no line is drawn closer to them.
    int paddingOf(int logicalIndex) const {
        const int oneLine = QHeaderView::sectionSizeFromContents(logicalIndex).width() -
                            fontMetrics().horizontalAdvance(headText(logicalIndex));
        return oneLine + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    }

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
