// The splash picture and the application icon built into the program.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>

#include "startup.h"

namespace welkor {
namespace {

// A file that cannot be opened fails the expectation but returns an empty array, which the
// callers' size checks then stop on.
QByteArray resource(const char* path) {
    QFile file(QString::fromLatin1(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

// Reads a little-endian value at a byte offset; the caller checks the size first.
template <typename T>
T at(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// Offsets follow the bitmap headers: width at 18, height at 22 and bits per pixel at 28, all
// within the 54 bytes both headers take.
TEST(SplashPicture, IsA24BitBitmapOf675By200) {
    const QByteArray bmp = resource(":/welkor/splash.bmp");
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(at<qint32>(bmp, 18), 675);
    EXPECT_EQ(at<qint32>(bmp, 22), 200);
    EXPECT_EQ(at<quint16>(bmp, 28), 24);
}

// Pure red letters on pure black filling the picture; the only other pixels
// are a few dark red ones at the letters' edges.
TEST(SplashPicture, IsTheRedNameOnBlackFillingThePicture) {
    const QImage picture = QImage::fromData(resource(":/welkor/splash.bmp"));
    ASSERT_EQ(picture.size(), QSize(675, 200));
    int red = 0, black = 0, edge = 0, other = 0;
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Any green or blue marks a pixel as other; red 255 is a letter, red 0 black, anything
            // between an edge.
            if (qGreen(p) != 0 || qBlue(p) != 0)
                ++other;
            else if (qRed(p) == 255)
                ++red;
            else if (qRed(p) == 0)
                ++black;
            else
                ++edge;
            if (qRed(p) == 255) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const int all = picture.width() * picture.height();
    EXPECT_EQ(other, 0);
    // With 675 x 200 = 135000 pixels, red must exceed 47250, black 40500, and edges stay under
    // 4050.
    EXPECT_GT(red, all * 35 / 100);
    EXPECT_GT(black, all * 30 / 100);
    EXPECT_LT(edge, all * 3 / 100);
    // The red span must reach 641 of 675 columns and 180 of 200 rows.
    EXPECT_GE(right - left + 1, picture.width() * 95 / 100);
    EXPECT_GE(bottom - top + 1, picture.height() * 90 / 100);
}

TEST(ApplicationIcon, Is32By32In16Colours) {
    const QByteArray ico = resource(":/welkor/welkor.ico");
    ASSERT_GE(ico.size(), 6 + 16 + 40);
    // The directory's 6 bytes precede the entry, whose width, height and colour count sit at 6 to
    // 8 and bits per pixel at 12.
    EXPECT_EQ(at<quint16>(ico, 2), 1);  // an icon
    EXPECT_EQ(at<quint16>(ico, 4), 1);  // one picture
    EXPECT_EQ(static_cast<uchar>(ico[6]), 32);
    EXPECT_EQ(static_cast<uchar>(ico[7]), 32);
    EXPECT_EQ(static_cast<uchar>(ico[8]), 16);
    EXPECT_EQ(at<quint16>(ico, 6 + 6), 4);  // bits per pixel

    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage picture = icon.pixmap(32, 32).toImage();
    ASSERT_EQ(picture.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            colours.insert(picture.pixel(x, y) | 0xff000000u);
    EXPECT_LE(colours.size(), 16);
    EXPECT_TRUE(colours.contains(qRgb(255, 0, 0)));
    EXPECT_TRUE(colours.contains(qRgb(0, 0, 0)));
}

}  // namespace
}  // namespace welkor
