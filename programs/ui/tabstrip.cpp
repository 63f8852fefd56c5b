/*
 * Draws a QTabBar as flat buttons of one width. tabSizeHint fixes each tab's size. paintEvent
 * draws each tab's button, the groove after it, its caption and, when it has focus, its focus
 * frame. The mouse handlers keep hovered_ as the index of the tab under the pointer, or -1 for
 * none, and repaint only when it changes, so that just that tab is drawn raised.
 */
#include "tabstrip.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>

namespace welkor {

namespace {

// Room between two buttons, where the groove is drawn.
constexpr int kGap = 3;

}  // namespace

TabStrip::TabStrip(int tabWidth, QWidget* parent) : QTabBar(parent), tabWidth_(tabWidth) {
    setDrawBase(false);
    setExpanding(false);
    // There are no scroll buttons and no elided captions: each tab keeps the width given.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    // Tracking delivers mouse moves with no button held, which the hover needs.
    setMouseTracking(true);
}

QSize TabStrip::tabSizeHint(int) const {
    // The height is a line of text plus 8 pixels, or the strip's own height when that is taller.
    return QSize(tabWidth_, std::max(height(), fontMetrics().height() + 8));
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        // The last kGap pixels of each tab are left for the groove.
        const QRect button = tab.adjusted(0, 0, -kGap, 0);
        const bool selected = i == currentIndex();
        if (selected) {
            painter.fillRect(button, pal.color(QPalette::Midlight));
            qDrawShadePanel(&painter, button, pal, true, 1);
        } else if (i == hovered_ && isEnabled()) {
            qDrawShadePanel(&painter, button, pal, false, 1);
        }
        if (i + 1 < count()) {
            // An etched groove in the gap to the next button.
            const int x = tab.right() - 1;
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(x - 1, button.top() + 2, x - 1, button.bottom() - 2);
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(x, button.top() + 2, x, button.bottom() - 2);
        }
        // A pressed button's caption moves one pixel down and right.
        const QRect caption = selected ? button.translated(1, 1) : button;
        // When the strip is disabled, every caption takes the disabled text colour.
        painter.setPen(
            pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));
        if (selected && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = button.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void TabStrip::mouseMoveEvent(QMouseEvent* event) {
    // tabAt gives -1 off every tab, which clears the hover.
    const int under = tabAt(event->position().toPoint());
    if (under != hovered_) {
        hovered_ = under;
        update();
    }
    QTabBar::mouseMoveEvent(event);
}

void TabStrip::leaveEvent(QEvent* event) {
    if (hovered_ != -1) {
        hovered_ = -1;
        update();
    }
    QTabBar::leaveEvent(event);
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    // An ignored wheel event goes on to the parent widget, so the current tab stays.
    event->ignore();
}

}  // namespace welkor
