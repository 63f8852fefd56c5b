#include "traceexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>

#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {
namespace {

constexpr float kReferenceStartMs = 27.777779f;  // 100 km/h as the run forms it

class TraceExport : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        trace = new StopTrace(traceStop(readSheetNumbers(SheetValues{}, ','), kReferenceStartMs));
    }
    static void TearDownTestSuite() { delete trace; }
    static StopTrace* trace;
};
StopTrace* TraceExport::trace = nullptr;

TEST_F(TraceExport, CsvHasTheHeaderAndOneRowPerStepWithPoints) {
    const QList<QByteArray> lines = traceCsv(*trace).split('\n');
    const auto line = [&](int i) { return lines[i].toStdString(); };
    ASSERT_EQ(lines.size(), 12303 + 2);  // header, rows, and the empty text after the last "\n"
    EXPECT_EQ(line(0), "step,time_s,speed_kmh,pipe_bar,cylinder_bar,distance_m,block_force_kn");
    // Step 0: 100 km/h is the single 27.77777862548828125 m/s times the
    // double 3.6 in extended precision, rounded once to a double; no block
    // force before the first step.
    EXPECT_EQ(line(1), "0,0,100.000003,5,0,0,0");
    EXPECT_EQ(lines[1123].left(lines[1123].indexOf(',')), "1122");
    EXPECT_TRUE(lines[1123].contains(",3.80231214,")) << lines[1123].constData();
    EXPECT_TRUE(lines[1123].endsWith(",30.4709263")) << lines[1123].constData();
    // The log's 648,92 m and 40,22 s; the model's end figures 648.91962 m,
    // 40.222076 s, -0.0019400 m/s, its pipe floor 0.0099798 bar and its
    // cylinder limit 3.8023121 bar with 30.470926 kN.
    EXPECT_EQ(line(12303),
              "12302,40.2220764,-0.00698407791,0.00997981708,3.80231214,648.919617,"
              "30.4709263");
    EXPECT_EQ(line(12304), "");
}

// Nine significant digits give back the stored single exactly, the speed's
// km/h too.
TEST_F(TraceExport, CsvFiguresReadBackAsTheStoredSingles) {
    const QList<QByteArray> lines = traceCsv(*trace).split('\n');
    for (std::size_t i :
         {std::size_t{1}, std::size_t{154}, std::size_t{1898}, std::size_t{12302}}) {
        const QList<QByteArray> f = lines[static_cast<qsizetype>(i) + 1].split(',');
        const TraceSample& s = trace->samples[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(std::strtof(f[1].constData(), nullptr), s.timeS);
        // The km/h figure has the single's digits: back in m/s, it is the
        // stored speed.
        EXPECT_EQ(static_cast<float>(std::strtod(f[2].constData(), nullptr) / 3.6), s.speedMs);
        EXPECT_EQ(std::strtof(f[3].constData(), nullptr), s.pipeBar);
        EXPECT_EQ(std::strtof(f[4].constData(), nullptr), s.cylinderBar);
        EXPECT_EQ(std::strtof(f[5].constData(), nullptr), s.distanceM);
        EXPECT_EQ(std::strtof(f[6].constData(), nullptr), s.blockForceKn);
    }
}

TEST_F(TraceExport, JsonHoldsTheSameRowsAsNumbers) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(traceJson(*trace), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject object = document.object();
    EXPECT_EQ(object["steps"].toInteger(), 12302);
    EXPECT_EQ(object["start_speed_kmh"].toDouble(), 100.000003);
    QStringList columns;
    for (const QJsonValue& name : object["columns"].toArray()) {
        columns.append(name.toString());
    }
    EXPECT_EQ(columns.join(u',').toStdString(), kTraceCsvHeader);
    const QJsonArray rows = object["rows"].toArray();
    ASSERT_EQ(rows.size(), 12303);
    const QJsonArray last = rows.last().toArray();
    const TraceSample& s = trace->samples.back();
    EXPECT_EQ(last[0].toInteger(), 12302);
    EXPECT_EQ(static_cast<float>(last[1].toDouble()), s.timeS);
    EXPECT_EQ(static_cast<float>(last[2].toDouble() / 3.6), s.speedMs);
    EXPECT_EQ(static_cast<float>(last[3].toDouble()), s.pipeBar);
    EXPECT_EQ(static_cast<float>(last[4].toDouble()), s.cylinderBar);
    EXPECT_EQ(static_cast<float>(last[5].toDouble()), s.distanceM);
    EXPECT_EQ(static_cast<float>(last[6].toDouble()), s.blockForceKn);
}

}  // namespace
}  // namespace welkor
