// Chart files: each kind written at the stated size, and the failures that
// come back as messages with the old file left whole.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "chartdata.h"
#include "fileerror.h"
#include "filetesting.h"
#include "runchart.h"

namespace welkor {
namespace {

using testing_charts::finishedRun;
using testing_support::fileErrorOf;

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

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(ChartFiles, PngIs1200By800Pixels) {
    ASSERT_NO_THROW(saveRunChart(*runs, path("sweep.png"), ','));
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
    ASSERT_NO_THROW(saveRunChart(*runs, path("small.PNG"), ',', QSize(640, 480)));
    EXPECT_EQ(QImage(path("small.PNG")).size(), QSize(640, 480));
}

// 1200 x 800 pixels at 96 dpi: 317.5 x 211.667 mm, the view box in pixels.
TEST_F(ChartFiles, SvgStatesItsSizeAndHoldsTheTexts) {
    ASSERT_NO_THROW(saveRunChart(*runs, path("sweep.svg"), ','));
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
    ASSERT_NO_THROW(saveRunChart(*runs, path("sweep.pdf"), ','));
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

// A chart too low for ten steps on its upright axes keeps fewer, each tick
// label drawn whole (none cut to "..."), the round figures at the ends of
// each axis still there.
TEST_F(ChartFiles, TooSmallForAllItsTicksKeepsFewerEachDrawnWhole) {
    const std::vector<ChartedRun> stop = {finishedRun("100", false, QStringLiteral("bez nazwy"))};
    const QString file = path("maly.svg");
    saveRunChart(stop, file, ',', QSize(661, 260));
    const QString svg = fileText(file);
    EXPECT_FALSE(svg.contains(QRegularExpression(QStringLiteral(">[0-9,]*\\.\\.\\.</text>"))))
        << svg.toStdString();
    QStringList labels;
    const QRegularExpression text(QStringLiteral(">([0-9,]+)</text>"));
    for (auto match = text.globalMatch(svg); match.hasNext();) {
        labels << match.next().captured(1);
    }
    for (const char* end : {"0", "100", "5", "45"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(end)))
            << end << ": " << labels.join(u' ').toStdString();
    }
    EXPECT_LT(labels.count(QStringLiteral("90")) + labels.count(QStringLiteral("4,5")), 2)
        << "the speed and pressure axes keep fewer than ten steps: "
        << labels.join(u' ').toStdString();
}

struct FailureCase {
    const char* name;
    const char* file;  // under the temporary folder, or an absolute path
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
    EXPECT_EQ(fileErrorOf([&] { saveRunChart(*runs, file, ','); }),
              QString::fromUtf8(c.message).arg(file, dir.path()).toStdString());
    EXPECT_FALSE(QFile::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChartFileFailures,
    testing::Values(
        FailureCase{"unknown_kind", "chart.jpg",
                    "Nieznany rodzaj pliku wykresu: %1 (obsługiwane: .png, .svg, .pdf)"},
        FailureCase{"no_extension", "chart",
                    "Nieznany rodzaj pliku wykresu: %1 (obsługiwane: .png, .svg, .pdf)"},
        FailureCase{"png_in_missing_folder", "missing/chart.png",
                    "Nie można zapisać pliku „%1”: folder „%2/missing” nie istnieje"},
        FailureCase{"svg_in_missing_folder", "missing/chart.svg",
                    "Nie można zapisać pliku „%1”: folder „%2/missing” nie istnieje"},
        FailureCase{"pdf_in_missing_folder", "missing/chart.pdf",
                    "Nie można zapisać pliku „%1”: folder „%2/missing” nie istnieje"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

class ChartOverAnOldOne : public ChartFiles, public testing::WithParamInterface<const char*> {};

// A full disk, here a file-size limit: the PDF and SVG writers say nothing
// of it, the PNG writer would have cut the old file; each fails and leaves
// the old chart byte for byte.
TEST_P(ChartOverAnOldOne, ThatCannotBeWrittenLeavesTheOldOneWhole) {
    const QString file = path(GetParam());
    saveRunChart(*runs, file, ',', QSize(300, 200));
    const QByteArray before = fileBytes(file);
    ASSERT_GT(before.size(), 1000);
    std::string message;
    {
        const testing_support::FileSizeLimit limit(before.size() / 2);
        message = fileErrorOf([&] { saveRunChart(*runs, file, ','); });
    }
    EXPECT_EQ(message, "Nie można zapisać pliku „" + file.toStdString() +
                           "”: plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku); "
                           "dotychczasowy plik pozostał bez zmian");
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(GetParam())});
}

// A device that fails every write, named with the kind's extension: each
// kind reports it, and the name still leads to the device.
TEST_P(ChartOverAnOldOne, IntoAFullDeviceFails) {
    const QString link = path("pelny.") + QFileInfo(QString::fromUtf8(GetParam())).suffix();
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), link));
    EXPECT_EQ(fileErrorOf([&] { saveRunChart(*runs, link, ','); }),
              "Nie można zapisać pliku „" + link.toStdString() + "”: brak miejsca na urządzeniu");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QStringLiteral("/dev/full"));
}

INSTANTIATE_TEST_SUITE_P(EachKind, ChartOverAnOldOne,
                         testing::Values("wykres.png", "wykres.svg", "wykres.pdf"));

}  // namespace
}  // namespace welkor
