#include "needlegauge.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gaugescale.h"

namespace welkor {

NeedleGauge::NeedleGauge(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NeedleGauge::setRange(int minValue, int maxValue) {
    minValue_ = std::min(minValue, maxValue);
    maxValue_ = maxValue;
    const int before = percentDone();
    progress_ = gaugeReading(progress_, {minValue_, maxValue_});
    if (percentDone() != before) {
        repaint();
    }
}

void NeedleGauge::setProgress(int value) {
    const int before = percentDone();
    progress_ = gaugeReading(value, {minValue_, maxValue_});
    if (percentDone() != before) {
        repaint();
    }
}

int NeedleGauge::percentDone() const {
    const long long span = static_cast<long long>(maxValue_) - minValue_;
    if (span == 0) {
        return 0;
    }
    return static_cast<int>((static_cast<long long>(progress_) - minValue_) * 100 / span);
}

namespace {

// The dial: the upper half of an ellipse standing on its hub.
struct Dial {
    QPointF hub;
    double radiusX;
    double radiusY;

    // A point at a fraction of the scale (0 left, 1 right) and a fraction of
    // the radius.
    QPointF at(double scale, double radius) const {
        const double angle = std::numbers::pi * (1.0 - scale);
        return QPointF(hub.x() + radius * radiusX * std::cos(angle),
                       hub.y() - radius * radiusY * std::sin(angle));
    }
};

void drawScale(QPainter& painter, const Dial& dial, int minValue, int maxValue, const QFont& base,
               const QColor& text) {
    const QPointF hub = dial.hub;
    // The scale in bar: a tick at every bar, a longer one with its number at
    // every second, and the unit.
    const long long span = static_cast<long long>(maxValue) - minValue;
    QFont small = base;
    small.setPixelSize(8);
    small.setStretch(QFont::Unstretched);
    painter.setFont(small);
    if (span > 0) {
        const int firstBar = (minValue + NeedleGauge::kUnitsPerBar - 1) / NeedleGauge::kUnitsPerBar;
        const int lastBar = maxValue / NeedleGauge::kUnitsPerBar;
        // Numbers only where they have room: at most six.
        const int numberEvery = std::max(2, (lastBar - firstBar + 4) / 5);
        for (int bar = std::max(firstBar, 0); bar <= lastBar; ++bar) {
            const double scale =
                static_cast<double>(static_cast<long long>(bar) * NeedleGauge::kUnitsPerBar -
                                    minValue) /
                span;
            const bool numbered = bar % numberEvery == 0;
            painter.setPen(QPen(text, numbered ? 1.2 : 0.8));
            painter.drawLine(dial.at(scale, numbered ? 0.78 : 0.86), dial.at(scale, 1.0));
            if (numbered) {
                // The end numbers stand above the dial's foot.
                QPointF centre = dial.at(scale, 0.66);
                centre.setY(std::min(centre.y(), hub.y() - 7));
                const QRectF box(centre.x() - 8, centre.y() - 5, 16, 10);
                painter.drawText(box, Qt::AlignCenter, QString::number(bar));
            }
        }
    }
}

}  // namespace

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
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath outline;
    outline.moveTo(hub);
    outline.arcTo(QRectF(hub.x() - radiusX, hub.y() - radiusY, 2 * radiusX, 2 * radiusY), 0, 180);
    outline.closeSubpath();
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawPath(outline);

    const Dial dial{hub, radiusX, radiusY};
    drawScale(painter, dial, minValue_, maxValue_, font(), pal.color(QPalette::Text));
    // The unit low on the right, where the needle seldom is (the brake
    // pipe works at 5 bar, the cylinder below 4).
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(QRectF(hub.x() + 6, hub.y() - 12, 18, 10), Qt::AlignCenter,
                     QStringLiteral("bar"));

    // The needle, dark red over the black scale: 0 % points left, 50 % up,
    // 100 % right; its hub shows it even when it lies along the dial's foot.
    const QColor needle(176, 0, 0);
    painter.setPen(QPen(needle, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hub, dial.at(percentDone() / 100.0, 0.9));
    painter.setPen(Qt::NoPen);
    painter.setBrush(needle);
    painter.drawEllipse(hub, 3.5, 3.5);
}

}  // namespace welkor
