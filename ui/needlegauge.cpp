/*
 * Draws a pressure-style dial: the range and value are clamped integers, and the needle's angle
 * comes only from percentDone, the value's whole-percent position in the range. setRange and
 * setProgress repaint at once, but only when that percentage changes.
 */
#include "needlegauge.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace welkor {

NeedleGauge::NeedleGauge(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NeedleGauge::setRange(int minValue, int maxValue) {
    // If minValue exceeds maxValue, both bounds become maxValue, the span is zero and percentDone
    // reports 0.
    minValue_ = std::min(minValue, maxValue);
    maxValue_ = maxValue;
    const int before = percentDone();
    progress_ = std::clamp(progress_, minValue_, maxValue_);
    if (percentDone() != before) {
        repaint();
    }
}

void NeedleGauge::setProgress(int value) {
    // On 0..1000, moving from 500 to 509 stays at 50 % and draws nothing.
    const int before = percentDone();
    progress_ = std::clamp(value, minValue_, maxValue_);
    if (percentDone() != before) {
        repaint();
    }
}

int NeedleGauge::percentDone() const {
    // 64-bit, so neither the difference nor the multiplication by 100 can overflow int.
    const long long span = static_cast<long long>(maxValue_) - minValue_;
    if (span == 0) {
        return 0;
    }
    return static_cast<int>((static_cast<long long>(progress_) - minValue_) * 100 / span);
}

void NeedleGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor ink = pal.color(QPalette::WindowText);

    // A one-pixel frame around the face.
    painter.fillRect(rect(), pal.color(QPalette::Window));
    painter.setPen(ink);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The dial: the upper half of an ellipse standing on the bottom edge.
    const QRectF face = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    const QPointF hub(face.center().x(), face.bottom());
    const double radiusX = face.width() / 2;
    const double radiusY = face.height();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dial;
    dial.moveTo(hub);
    // The box is twice the face height and centred on the hub, so the arc's upper half exactly
    // fills the face.
    dial.arcTo(QRectF(hub.x() - radiusX, hub.y() - radiusY, 2 * radiusX, 2 * radiusY), 0, 180);
    dial.closeSubpath();
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawPath(dial);

    // The needle: 0 % points left, 50 % up, 100 % right.
    const double angle = std::numbers::pi * (1.0 - percentDone() / 100.0);
    // At 50 %, angle is π/2, so the tip stands straight above the hub.
    const QPointF tip(hub.x() + 0.9 * radiusX * std::cos(angle),
                      hub.y() - 0.9 * radiusY * std::sin(angle));
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hub, tip);
}

}  // namespace welkor
