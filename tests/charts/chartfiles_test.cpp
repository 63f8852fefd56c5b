// Chart files: each kind written at the stated size, and the failures that
// come back as messages.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include "chartdata.h"
#include "runchart.h"

namespace welkor {
namespace {

using testing_charts::finishedRun;

class ChartFiles : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        runs = new std::vector<ChartedRun>{finishedRun("120", true, QStringLiteral("bez nazwy"))};
    }
    static void TearDownTestSuite() { delete runs; }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    static std::vector<ChartedRun>* runs;
    QTemporaryDir dir;
};
std::vector<ChartedRun>* ChartFiles::runs = nullptr;

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(ChartFiles, PngIs1200By800Pixels) {
    ASSERT_EQ(saveRunChart(*runs, path("sweep.png"), ','), QString());
    const QImage image(path("sweep.png"));
    EXPECT_EQ(image.size(), QSize(1200, 800));
    // Both curves are drawn: pixels of the distance's blue and the time's
    // orange.
    int blue = 0, orange = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c == QColor(0x1f, 0x77, 0xb4);
            orange += c == QColor(0xff, 0x7f, 0x0e);
        }
    }
    EXPECT_GT(blue, 1000);
    EXPECT_GT(orange, 1000);
}

TEST_F(ChartFiles, PngOfAnotherSizeAndUpperCaseExtension) {
    ASSERT_EQ(saveRunChart(*runs, path("small.PNG"), ',', QSize(640, 480)), QString());
    EXPECT_EQ(QImage(path("small.PNG")).size(), QSize(640, 480));
}

// 1200 x 800 pixels at 96 dpi: 317.5 x 211.667 mm, the view box in pixels.
TEST_F(ChartFiles, SvgStatesItsSizeAndHoldsTheTexts) {
    ASSERT_EQ(saveRunChart(*runs, path("sweep.svg"), ','), QString());
    const QString svg = fileText(path("sweep.svg"));
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("<svg[^>]*>")).match(svg);
    ASSERT_TRUE(root.hasMatch());
    const QString tag = root.captured(0);
    EXPECT_TRUE(tag.contains(QStringLiteral("width=\"317.5mm\""))) << tag.toStdString();
    EXPECT_TRUE(tag.contains(QStringLiteral("height=\"211.667mm\""))) << tag.toStdString();
    EXPECT_TRUE(tag.contains(QStringLiteral("viewBox=\"0 0 1200 800\""))) << tag.toStdString();
    EXPECT_TRUE(svg.contains(QStringLiteral("Droga hamowania [m]")));
    EXPECT_TRUE(svg.contains(QStringLiteral("Prędkość początkowa [km/h]")));
}

// A page of 1200 x 800 pixels at 96 dpi: 900 x 600 points, with the texts
// as text (a vector page, not a picture).
TEST_F(ChartFiles, PdfIsOneVectorPageOf900By600Points) {
    ASSERT_EQ(saveRunChart(*runs, path("sweep.pdf"), ','), QString());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path("sweep.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo (poppler-utils) did not run";
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page size:\\s+900 x 600 pts"))))
        << out.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path("sweep.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("Czas hamowania [s]"))) << words.toStdString();
}

struct FailureCase {
    const char* name;
    const char* file;  // under the temporary folder
    const char* message;
};

// Names the case in test listings.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ChartFileFailures : public ChartFiles, public testing::WithParamInterface<FailureCase> {};

TEST_P(ChartFileFailures, ComeBackAsAMessage) {
    const FailureCase& c = GetParam();
    const QString file = path(c.file);
    const QString message = saveRunChart(*runs, file, ',');
    EXPECT_EQ(message, QString::fromUtf8(c.message).arg(file));
    EXPECT_FALSE(QFile::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChartFileFailures,
    testing::Values(
        FailureCase{"unknown_kind", "chart.jpg",
                    "Nieznany rodzaj pliku wykresu: %1 (obsługiwane: .png, .svg, .pdf)"},
        FailureCase{"no_extension", "chart",
                    "Nieznany rodzaj pliku wykresu: %1 (obsługiwane: .png, .svg, .pdf)"},
        FailureCase{"png_in_missing_folder", "missing/chart.png", "Nie można zapisać pliku %1"},
        FailureCase{"svg_in_missing_folder", "missing/chart.svg", "Nie można zapisać pliku %1"},
        FailureCase{"pdf_in_missing_folder", "missing/chart.pdf", "Nie można zapisać pliku %1"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace welkor
