/*
 * Builds page captions with one shared helper that makes a top-aligned label, then places it in a
 * given box widened to fit its text, or in a box exactly as wide as its text and kCaptionHeight
 * high.
 */
#include "caption.h"

namespace welkor {

namespace {

QLabel* caption(QWidget* page, const char* name, const char* text, Qt::Alignment horizontal) {
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

}  // namespace

QLabel* fixedCaption(QWidget* page, const char* name, const char* text, Qt::Alignment horizontal,
                     const QRect& geometry) {
    QLabel* label = caption(page, name, text, horizontal);
    QRect box = geometry;
    // Positive only when the text is wider than the box; a box that already fits is left exactly
    // as given.
    const int excess = label->sizeHint().width() - box.width();
    if (excess > 0) {
        if (horizontal & Qt::AlignHCenter) {
            // With excess 7 on a box 105 wide, −7/2 is −3, so the left edge moves 3 out and the
            // right edge 4, and the box becomes 112 wide.
            box.adjust(-excess / 2, 0, excess - excess / 2, 0);
        } else if (horizontal & Qt::AlignRight) {
            box.setLeft(box.left() - excess);
        } else {
            box.setRight(box.right() + excess);
        }
    }
    label->setGeometry(box);
    return label;
}

QLabel* autoSizeCaption(QWidget* page, const char* name, const char* text, QPoint topLeft) {
    QLabel* label = caption(page, name, text, Qt::AlignLeft);
    label->setGeometry(QRect(topLeft, QSize(label->sizeHint().width(), kCaptionHeight)));
    return label;
}

QLabel* staleResultsLabel(QWidget* window) {
    auto* label = new QLabel(window);
    label->setObjectName(QStringLiteral("StaleResults"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    label->hide();
    return label;
}

}  // namespace welkor
