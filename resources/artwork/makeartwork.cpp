// Draws the program's artwork: the splash picture (the name "WELKOR" in heavy
// red block letters with rounded corners on black, 675 x 200, 24 bits per
// pixel) and the application icon (a red block "W" on black, 32 x 32,
// 16 colours), and writes them into the given folder:
//   splash.bmp   the splash picture
//   welkor.ico   the application icon, 4 bits per pixel
//   welkor.png   the same icon for the desktop's icon theme
//
// Usage: makeartwork OUTPUT_FOLDER

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRectF>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// A straight bar of the given thickness from a to b, with square ends that
// reach beyond a and b, or flat ends that stop there.
QPainterPath bar(QPointF a, QPointF b, qreal thickness, Qt::PenCapStyle ends = Qt::SquareCap) {
    QPainterPath line(a);
    line.lineTo(b);
    QPainterPathStroker stroker;
    stroker.setWidth(thickness);
    stroker.setCapStyle(ends);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(line).simplified();
}

QPainterPath rect(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath p;
    p.addRect(x, y, w, h);
    return p;
}

QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath p;
    p.addRoundedRect(x, y, w, h, r, r);
    return p;
}

// The band of width 2r around the outline of a shape.
QPainterPath rim(const QPainterPath& shape, qreal r) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * r);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(shape);
}

// Rounds the outer corners of a shape with radius r: shrink it by r, then
// grow it back by r with round joins.
QPainterPath roundOuterCorners(const QPainterPath& shape, qreal r) {
    const QPainterPath shrunk = shape.subtracted(rim(shape, r)).simplified();
    return shrunk.united(rim(shrunk, r)).simplified();
}

// The six letters of the name, each in its own box. s is the stroke
// thickness.
QPainterPath letterW(const QRectF& b, qreal s) {
    const qreal middle = s * 0.92;
    QPainterPath p = rect(b.left(), b.top(), s, b.height());
    p = p.united(rect(b.right() - s, b.top(), s, b.height()));
    p = p.united(
        rect(b.center().x() - middle / 2, b.top() + b.height() * 0.4, middle, b.height() * 0.6));
    p = p.united(rect(b.left(), b.bottom() - s, b.width(), s));
    return p;
}

QPainterPath letterE(const QRectF& b, qreal s) {
    QPainterPath p = rect(b.left(), b.top(), s, b.height());
    p = p.united(rect(b.left(), b.top(), b.width(), s));
    p = p.united(rect(b.left(), b.center().y() - s * 0.45, b.width() * 0.84, s * 0.9));
    p = p.united(rect(b.left(), b.bottom() - s, b.width(), s));
    return p;
}

QPainterPath letterL(const QRectF& b, qreal s) {
    QPainterPath p = rect(b.left(), b.top(), s, b.height());
    p = p.united(rect(b.left(), b.bottom() - s, b.width(), s));
    return p;
}

QPainterPath letterK(const QRectF& b, qreal s) {
    const QRectF box = b;
    QPainterPath p = rect(b.left(), b.top(), s, b.height());
    const QPointF joint(b.left() + s * 0.9, b.center().y());
    QPainterPath arms = bar(joint, QPointF(b.right() - s * 0.55, b.top() + s * 0.25), s * 1.05);
    arms = arms.united(bar(joint, QPointF(b.right() - s * 0.55, b.bottom() - s * 0.25), s * 1.05));
    QPainterPath clip;
    clip.addRect(box);
    p = p.united(arms.intersected(clip));
    return p;
}

QPainterPath letterO(const QRectF& b, qreal s) {
    QPainterPath p = roundedRect(b.left(), b.top(), b.width(), b.height(), s * 1.1);
    p = p.subtracted(
        roundedRect(b.left() + s, b.top() + s, b.width() - 2 * s, b.height() - 2 * s, s * 0.35));
    return p;
}

QPainterPath letterR(const QRectF& b, qreal s) {
    const qreal bowlHeight = b.height() * 0.6;
    const qreal band = s * 0.82;  // the bowl's top and bottom strokes
    QPainterPath p = rect(b.left(), b.top(), s, b.height());
    QPainterPath bowl = rect(b.left(), b.top(), b.width() * 0.5, bowlHeight);
    bowl = bowl.united(roundedRect(b.left(), b.top(), b.width(), bowlHeight, s * 1.1));
    bowl = bowl.subtracted(roundedRect(b.left() + s, b.top() + band, b.width() - s - band,
                                       bowlHeight - 2 * band, s * 0.3));
    p = p.united(bowl);
    QPainterPath leg =
        bar(QPointF(b.center().x() - s * 0.1, b.top() + bowlHeight - band * 0.5),
            QPointF(b.right() - s * 0.5, b.bottom() + s * 0.5), s * 1.05, Qt::FlatCap);
    QPainterPath clip;
    clip.addRect(b);
    p = p.united(leg.intersected(clip));
    return p;
}

// The shape in pure red, smoothed at its edges, on pure black.
QImage redOnBlack(QSize size, const QPainterPath& shape) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBlack);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRed);
    painter.drawPath(shape);
    painter.end();
    return image;
}

QImage splashPicture() {
    const int width = 675;
    const int height = 200;
    const qreal stroke = 40;
    const qreal top = 8;
    const qreal letterHeight = height - 2 * top;
    // Widths of W E L K O R and the gap between letters; they fill the
    // picture from edge to edge but for a thin black margin.
    const qreal widths[] = {128, 92, 84, 104, 106, 101};
    const qreal gap = 10;
    qreal total = 5 * gap;
    for (qreal w : widths)
        total += w;
    qreal x = (width - total) / 2;

    using Letter = QPainterPath (*)(const QRectF&, qreal);
    const Letter letters[] = {letterW, letterE, letterL, letterK, letterO, letterR};
    QPainterPath name;
    for (int i = 0; i < 6; ++i) {
        const QRectF box(x, top, widths[i], letterHeight);
        name = name.united(roundOuterCorners(letters[i](box, stroke), 11));
        x += widths[i] + gap;
    }

    return redOnBlack(QSize(width, height), name).convertToFormat(QImage::Format_RGB888);
}

// The icon in 16 shades from black to pure red: each pixel keeps the shade
// nearest to its red level.
QImage iconPicture() {
    const int size = 32;
    const QImage image =
        redOnBlack(QSize(size, size), roundOuterCorners(letterW(QRectF(2, 3, 28, 26), 7), 2));

    QImage indexed(size, size, QImage::Format_Indexed8);
    QList<QRgb> shades;
    for (int i = 0; i < 16; ++i)
        shades.append(qRgb(i * 17, 0, 0));
    indexed.setColorTable(shades);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            indexed.setPixel(x, y, (qRed(image.pixel(x, y)) + 8) / 17);
    return indexed;
}

// An icon file holding one 32 x 32 picture with 4 bits per pixel: the
// directory, the bitmap header, the 16-colour table, the colour bits bottom
// row first, and an all-opaque mask.
QByteArray iconFile(const QImage& icon) {
    const int size = icon.width();
    const int colourRow = ((size * 4 + 31) / 32) * 4;
    const int maskRow = ((size + 31) / 32) * 4;
    const int imageBytes = 40 + 16 * 4 + colourRow * size + maskRow * size;

    QByteArray out;
    auto u8 = [&out](int v) { out.append(static_cast<char>(v & 0xff)); };
    auto u16 = [&u8](int v) {
        u8(v);
        u8(v >> 8);
    };
    auto u32 = [&u16](quint32 v) {
        u16(static_cast<int>(v & 0xffff));
        u16(static_cast<int>(v >> 16));
    };

    u16(0);  // reserved
    u16(1);  // an icon
    u16(1);  // one picture
    u8(size);
    u8(size);
    u8(16);  // colours
    u8(0);
    u16(1);  // planes
    u16(4);  // bits per pixel
    u32(imageBytes);
    u32(6 + 16);

    u32(40);
    u32(size);
    u32(size * 2);  // colour bits and mask
    u16(1);
    u16(4);
    u32(0);  // uncompressed
    u32(colourRow * size + maskRow * size);
    u32(0);
    u32(0);
    u32(16);
    u32(0);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = icon.color(i);
        u8(qBlue(c));
        u8(qGreen(c));
        u8(qRed(c));
        u8(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        const uchar* line = icon.constScanLine(y);
        for (int x = 0; x < colourRow * 2; x += 2) {
            const int hi = x < size ? line[x] : 0;
            const int lo = x + 1 < size ? line[x + 1] : 0;
            u8((hi << 4) | lo);
        }
    }
    for (int i = 0; i < maskRow * size; ++i)
        u8(0);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QImage icon = iconPicture();
    const bool ok = splashPicture().save(out.filePath("splash.bmp"), "BMP") &&
                    writeFile(out.filePath("welkor.ico"), iconFile(icon)) &&
                    icon.save(out.filePath("welkor.png"), "PNG");
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the artwork into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
