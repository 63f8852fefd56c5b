// The PDF report of a vehicle, read back as a reader would: the text that
// pdftotext extracts from it, page by page, and the page count of pdfinfo.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessmenttexts.h"
#include "fileerror.h"
#include "fleet.h"
#include "pdftext.h"
#include "presets.h"
#include "reportwriter.h"
#include "runinputs.h"
#include "staticbrakeforce.h"
#include "stop.h"
#include "vehiclereport.h"

namespace welkor {
namespace {

// The report of a vehicle as a press of Test would leave it: the static
// calculation of the sheet, then a brake test run with the page's speed and
// sweep; an error of the run is kept in the report, not thrown.
VehicleReport runVehicleReport(const std::string& vehicleName, const VehicleSheet& sheet,
                               const TestPage& page, char decimalSeparator) {
    const SheetNumbers numbers = readSheetNumbers(sheet, decimalSeparator);
    const StaticResult result = computeStaticBrakeForce(numbers);
    RunRecord record;
    runBrakeTest(readRunInputs(numbers, page, decimalSeparator), record);
    return assembleVehicleReport({.vehicleName = vehicleName,
                                  .sheet = sheet,
                                  .numbers = numbers,
                                  .result = result,
                                  .page = page,
                                  .run = record,
                                  .decimalSeparator = decimalSeparator});
}

using testing_support::pdfPages;
using testing_support::pdfText;
using testing_support::stopRows;

// The text with every run of white space (a line break included) made one
// space: a sentence is found wherever the page wraps it.
std::string flat(const std::string& text) {
    return QString::fromStdString(text).simplified().toStdString();
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

VehicleReport defaultSheetReport(const std::string& speed, bool sweep, char separator = ',') {
    const SheetValues sheet(separator);
    TestPageValues page;
    page.speed = speed;
    page.sweep = sweep;
    return runVehicleReport("bez nazwy", sheet, page, separator);
}

class Report : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Writes the report and expects it to succeed.
    QString write(const std::vector<VehicleReport>& vehicles, const ReportOptions& options = {}) {
        const QString path = folder.filePath(QStringLiteral("raport.pdf"));
        EXPECT_NO_THROW(writeVehicleReport(vehicles, path, options));
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(Report, OfTheReferenceStopStatesTheResultsAsShown) {
    const QString path = write({defaultSheetReport("100", false)});
    const std::string text = pdfText(path);
    for (const char* shown : {"Welkor 0.1", "Raport hamulca pojazdu", "Pojazd: bez nazwy", "488,8",
                              "62,3%", "100,00", "648,92", "40,22", "strona 1 z "}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing in\n" << text;
    }
    // The sheet as set, with units, and the lists and R.
    for (const char* shown : {"Masa", "80", "Średnica", "16\"", "cal", "Ciśnienie", "3,8", "bar",
                              "Łożyska", "Toczne", "Materiał", "P10 Bg"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    }
    EXPECT_NE(
        flat(text).find("Stan końcowy (wiersz stanu): czas 40,22 s; prędkość -0,01 km/h; droga "
                        "648,92 m; przewód 0,01 bar; siłownik 3,80 bar."),
        std::string::npos)
        << text;
    // 27.777779^2 / (2 * 648.9236) m/s^2.
    EXPECT_EQ(stopRows(text),
              (std::vector<std::vector<std::string>>{{"1", "100,00", "648,92", "40,22", "0,595"}}));
    EXPECT_EQ(text.find("Uwaga: stosunek N/Q"), std::string::npos);
    EXPECT_EQ(text.find("Test przerwał"), std::string::npos);
    // The chart of the stop, with its title as the chart window shows it.
    EXPECT_NE(text.find("bez nazwy — hamowanie z 100,00 km/h"), std::string::npos) << text;
}

TEST_F(Report, WritesNumbersWithThePointUnderThePoint) {
    const std::string text = pdfText(write({defaultSheetReport("100", false, '.')}));
    for (const char* shown : {"488.8", "62.3%", "3.8", "czas 40.22 s"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing in\n" << text;
    }
    EXPECT_EQ(stopRows(text),
              (std::vector<std::vector<std::string>>{{"1", "100.00", "648.92", "40.22", "0.595"}}));
}

TEST_F(Report, OfASweepTo100KmHHasOneRowPerStop) {
    const std::string text = pdfText(write({defaultSheetReport("100", true)}));
    const auto rows = stopRows(text);
    ASSERT_EQ(rows.size(), 21u) << text;
    // The stop at 0 km/h makes no step and covers no distance: no deceleration.
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"1", "0,00", "0,00", "0,00", "–"}));
    EXPECT_EQ(rows[1][1], "5,00");
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"21", "100,00", "648,92", "40,22", "0,595"}));
    EXPECT_NE(text.find("seria hamowań"), std::string::npos);
    EXPECT_NE(text.find("bez nazwy — seria do 100,00 km/h"), std::string::npos) << text;
}

TEST_F(Report, OfALongSweepContinuesTheTableOnNumberedPages) {
    const QString path = write({defaultSheetReport("1000", true)});
    const int pages = pdfPages(path);
    ASSERT_GE(pages, 3);
    int rows = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::string text = pdfText(path, page);
        const std::string numbering =
            "strona " + std::to_string(page) + " z " + std::to_string(pages);
        EXPECT_EQ(count(text, numbering), 1) << "page " << page << ":\n" << text;
        EXPECT_EQ(count(text, "Welkor 0.1"), 1) << "page " << page;
        const auto pageRows = stopRows(text);
        if (!pageRows.empty()) {
            // Each page's rows follow the previous page's, under the header.
            EXPECT_EQ(pageRows.front()[0], std::to_string(rows + 1)) << "page " << page;
            EXPECT_EQ(count(flat(text), "Lp. Prędkość"), 1) << "page " << page << ":\n" << text;
        }
        rows += static_cast<int>(pageRows.size());
    }
    EXPECT_EQ(rows, 201);
}

struct ChartAxes {
    const char* name;
    const char* speed;
    bool sweep;
    std::vector<std::vector<std::string>> ticks;  // each axis's numbers
};

void PrintTo(const ChartAxes& c, std::ostream* os) {
    *os << c.name;
}

class ReportChart : public Report, public testing::WithParamInterface<ChartAxes> {};

// The chart is laid out at its size on the page: every tick number of every
// axis it shows is drawn whole, none cut to "...".
TEST_P(ReportChart, ShowsEveryTickNumberOfEveryAxis) {
    const ChartAxes& c = GetParam();
    const std::string text = pdfText(write({defaultSheetReport(c.speed, c.sweep)}), 1);
    EXPECT_EQ(text.find("..."), std::string::npos) << text;
    QStringList words = QString::fromStdString(text).split(
        QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const auto& axis : c.ticks) {
        for (const std::string& tick : axis) {
            EXPECT_TRUE(words.contains(QString::fromStdString(tick))) << tick << " in\n" << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SingleStopAndLongSweep, ReportChart,
    testing::Values(
        ChartAxes{"stop_from_100_kmh",
                  "100",
                  false,
                  {{"0", "5", "10", "15", "20", "25", "30", "35", "40", "45"},
                   {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"},
                   {"0,0", "0,5", "1,0", "1,5", "2,0", "2,5", "3,0", "3,5", "4,0", "4,5", "5,0"}}},
        ChartAxes{"sweep_to_600_kmh",
                  "600",
                  true,
                  {{"0", "100", "200", "300", "400", "500", "600"},
                   {"0", "2000", "4000", "6000", "8000", "10000", "12000", "14000", "16000"},
                   {"0", "25", "50", "75", "100", "125", "150", "175", "200", "225"}}}),
    [](const testing::TestParamInfo<ChartAxes>& info) { return std::string(info.param.name); });

// A sweep to 500 km/h stopped during the stop from 85 km/h: the stops
// before it, where it was stopped instead of the planned speed, and the
// state of that moment named as such.
TEST_F(Report, OfARunTheUserStoppedSaysWhereAndNamesTheStateOfThatMoment) {
    VehicleReport vehicle = defaultSheetReport("500", true);
    vehicle.stops.resize(17);  // 0 to 80 km/h
    vehicle.interruptedAtMs = nextSweepSpeedMs(vehicle.stops.back().startSpeedMs);
    const std::string text = flat(pdfText(write({vehicle})));
    EXPECT_NE(text.find("Test przerwany przy 85,00 km/h (zaplanowano: 500 km/h; seria hamowań od "
                        "0 km/h co 5 km/h (Wykres))."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Prędkość: 500 km/h"), std::string::npos);
    EXPECT_NE(text.find("Stan w chwili przerwania (wiersz stanu): czas "), std::string::npos);
    EXPECT_EQ(text.find("Stan końcowy"), std::string::npos);
    EXPECT_NE(text.find("bez nazwy — seria przerwana przy 85,00 km/h"), std::string::npos);
    EXPECT_EQ(stopRows(pdfText(write({vehicle}))).size(), 17u);
}

TEST_F(Report, StatesTheErrorThatEndedTheRunAndTheStopsBeforeIt) {
    SheetValues sheet(',');
    sheet.setText(SheetField::Cylinders, "x");
    TestPageValues page;
    page.sweep = true;
    const std::string text = pdfText(write({runVehicleReport("wadliwy", sheet, page, ',')}));
    EXPECT_NE(flat(text).find("Test przerwał błąd: 'x' is not a valid floating point value. Przed "
                              "błędem zakończono hamowań: 1 (w tabeli poniżej)."),
              std::string::npos)
        << text;
    EXPECT_EQ(stopRows(text),
              (std::vector<std::vector<std::string>>{{"1", "0,00", "0,00", "0,00", "–"}}));
}

// A name and a speed typed 100 000 characters long (the speed 100 km/h
// with a great many zeros) are shown by their first 40 characters and their
// length: the report stays a page or two, and the run is the speed's.
TEST_F(Report, CutsLongTextsAndGivesTheirLength) {
    std::string name;
    for (int i = 0; i < 100000; ++i) {
        name += "ż";
    }
    TestPageValues page;
    page.speed = "100," + std::string(99996, '0');
    const VehicleReport vehicle = runVehicleReport(name, SheetValues(','), page, ',');
    const QString path = write({vehicle});
    EXPECT_LE(pdfPages(path), 2);
    const std::string text = flat(pdfText(path));
    const std::string shownName = name.substr(0, 40 * std::string("ż").size()) + "…";
    EXPECT_NE(text.find("Pojazd: " + shownName + " (tekst ma 100 000 znaków)"), std::string::npos)
        << text.substr(0, 2000);
    EXPECT_NE(
        text.find("Prędkość: 100," + std::string(36, '0') + "… (tekst ma 100 000 znaków) km/h"),
        std::string::npos)
        << text.substr(0, 2000);
    // The chart's title names the vehicle cut as well (and elides what
    // follows).
    EXPECT_EQ(count(text, shownName + " (tekst ma 100 000 znaków)"), 2);
    EXPECT_LT(text.size(), 20000u);
}

TEST_F(Report, NotesARatioAbove85Percent) {
    SheetValues sheet(',');
    sheet.setText(SheetField::Pressure, "6");
    const VehicleReport vehicle = runVehicleReport("mocny", sheet, TestPageValues{}, ',');
    ASSERT_TRUE(vehicle.ratioHighlighted) << vehicle.ratioText;
    const std::string text = pdfText(write({vehicle}));
    EXPECT_NE(text.find(vehicle.ratioText), std::string::npos);
    EXPECT_NE(flat(text).find("Uwaga: stosunek N/Q przekracza 85%"), std::string::npos) << text;
}

// A law of its own and position G are stated with the sheet, with the
// remark on constants from literature and the time to 95 % of the limit
// (1 s + (3,61 − 0,6) / (3,2/23) = 22,63 s in G with 24 s).
TEST_F(Report, StatesTheLawThePositionAndTheTimeTo95Percent) {
    SheetValues sheet(',');
    sheet.setMaterialIndex(static_cast<int>(BlockMaterial::Parametric));
    LawTexts laws = sheet.lawTexts();
    laws.position = BrakePosition::G;
    sheet.setLawTexts(laws);
    const std::string text =
        flat(pdfText(write({runVehicleReport("kompozyt", sheet, TestPageValues{}, ',')})));
    // The sheet's table wraps its cells: the parts that stay whole.
    for (const char* shown : {"Materiał Parametryczne", "k1…k5 0,055; 200; 50;", "150; 75",
                              "literatury; sprawdź z danymi producenta klocka", "Nastawienie G",
                              "Czas napełniania 24 s", "95 % ciśnienia w 22,63 s"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing in\n" << text;
    }
    // A P10 vehicle in P shows none of it.
    const std::string plain = flat(pdfText(write({defaultSheetReport("100", false)})));
    EXPECT_EQ(plain.find("Nastawienie"), std::string::npos);
    EXPECT_EQ(plain.find("95 %"), std::string::npos);
}

TEST_F(Report, CombinedStartsEachVehicleOnANewPageAndNumbersThemAll) {
    SheetValues loaded(',');
    applyPreset(*findPreset("412Za-L"), loaded, ',');
    TestPageValues page;
    ReportOptions withoutCharts;
    withoutCharts.chart = {};
    const QString path =
        write({defaultSheetReport("100", false), runVehicleReport("412Za-L", loaded, page, ',')},
              withoutCharts);
    ASSERT_EQ(pdfPages(path), 2);
    EXPECT_NE(pdfText(path, 1).find("Pojazd: bez nazwy"), std::string::npos);
    EXPECT_NE(pdfText(path, 1).find("strona 1 z 2"), std::string::npos);
    EXPECT_NE(pdfText(path, 2).find("Pojazd: 412Za-L"), std::string::npos);
    EXPECT_NE(pdfText(path, 2).find("strona 2 z 2"), std::string::npos);
}

// A vehicle's report with its brake assessment under the default
// conditions, as the tool makes it.
VehicleReport assessedReport(const std::string& name, const SheetValues& sheet,
                             AssessedVehicle* assessed = nullptr) {
    TestPageValues page;
    VehicleReport report = runVehicleReport(name, sheet, page, ',');
    const AssessmentConditions conditions;
    const FleetSummary fleet = assessFleet({{name, readSheetNumbers(sheet, ',')}}, conditions, 1);
    const AssessedVehicle vehicle = assessedVehicle(
        fleet.entries.front(), computeStaticBrakeForce(readSheetNumbers(sheet, ',')));
    report.assessment = reportAssessment(vehicle, &conditions, ',');
    if (assessed != nullptr) {
        *assessed = vehicle;
    }
    return report;
}

TEST_F(Report, OfAnAssessedVehicleStatesItsLambdaTauAndEnergy) {
    ReportOptions withoutCharts;
    withoutCharts.chart = {};
    const std::string text =
        flat(pdfText(write({assessedReport("bez nazwy", SheetValues(','))}, withoutCharts)));
    const std::size_t section = text.find("Ocena Krzywa oceny: Pojedynczy pojazd");
    ASSERT_NE(section, std::string::npos) << text;
    const std::string ocena = text.substr(section);
    // The default wagon: λ from 100 and 120 km/h, τ max just above
    // standstill, τ of the fully applied brake near the start speed, energy
    // and power per wheel.
    for (const char* figure :
         {"100 648,92 40,22 71,4% 0,139 0,01 0,051 96,30 3,69 139,6",
          "120 966,97 50,32 67,5% 0,139 0,02 0,048 116,32 5,22 157,0", "λ: 67,5% przy 120 km/h",
          "τ max: 0,139 przy 0,01 km/h", "Energia na koło: 5,22 MJ",
          "τ pełnego hamowania (cylinder od 95% granicy ciśnienia): 0,051 przy 96,30 km/h"}) {
        EXPECT_NE(ocena.find(figure), std::string::npos) << figure << "\n" << ocena;
    }
}

// The ETCS braking data of the vehicle's λ after its assessment; a train
// outside the conversion model is refused by name, without a figure.
TEST_F(Report, OfAnAssessedVehicleStatesItsEtcsBrakingData) {
    ReportOptions withoutCharts;
    withoutCharts.chart = {};
    const std::string text =
        flat(pdfText(write({assessedReport("bez nazwy", SheetValues(','))}, withoutCharts)));
    const std::size_t section = text.find("Dane hamowania ETCS");
    ASSERT_NE(section, std::string::npos) << text;
    ASSERT_GT(section, text.find("Ocena Krzywa oceny"));
    const std::string etcs = text.substr(section);
    for (const char* figure :
         {"Dane hamowania ETCS", "Pociąg pasażerski, 400 m, nastawienie P; λ pojazdu 67,5%",
          "Hamowanie nagłe: λ0 67,4908%, V_lim 102,22 km/h, czas narastania 5,02 s",
          "0,00 102,22 0,5822", "180,00 powyżej 0,4060", "100 802,1 648,9 153,2"}) {
        EXPECT_NE(etcs.find(figure), std::string::npos) << figure << "\n" << etcs;
    }

    VehicleReport refused = runVehicleReport("bez nazwy", SheetValues(','), TestPageValues{}, ',');
    AssessmentConditions conditions;
    conditions.category = TrainCategory::Freight;
    conditions.trainLengthM = 1600;
    const FleetSummary fleet =
        assessFleet({{"bez nazwy", readSheetNumbers(SheetValues(','), ',')}}, conditions, 1);
    refused.assessment = reportAssessment(
        assessedVehicle(fleet.entries.front(),
                        computeStaticBrakeForce(readSheetNumbers(SheetValues(','), ','))),
        &conditions, ',');
    const QString refusedPath = write({refused}, withoutCharts);
    const std::string refusedText = flat(pdfText(refusedPath));
    EXPECT_NE(refusedText.find("Model przeliczeniowy ETCS nie obejmuje pociągu towarowego "
                               "dłuższego niż 1500 m."),
              std::string::npos)
        << refusedText;
    EXPECT_EQ(refusedText.find("V_lim"), std::string::npos) << refusedText;
}

// The ETCS data start a page: its heading comes first under the running
// head, after the page that holds the assessment.
TEST_F(Report, StartsTheEtcsDataOnAPageOfTheirOwn) {
    ReportOptions withoutCharts;
    withoutCharts.chart = {};
    const QString path = write({assessedReport("bez nazwy", SheetValues(','))}, withoutCharts);
    int etcsPage = 0;
    for (int page = 1; page <= pdfPages(path) && etcsPage == 0; ++page) {
        if (pdfText(path, page).find("Dane hamowania ETCS") != std::string::npos) {
            etcsPage = page;
        }
    }
    ASSERT_GT(etcsPage, 1);
    EXPECT_EQ(flat(pdfText(path, etcsPage))
                  .rfind("Welkor 0.1 Raport hamulca pojazdu Dane hamowania ETCS", 0),
              0u)
        << pdfText(path, etcsPage);
    EXPECT_NE(pdfText(path, etcsPage - 1).find("Uwagi:"), std::string::npos);
}

// The curve of a law of its own: at the force on one block the stop has
// with the cylinder full, from 0 to the report's highest speed of braking
// (the test's, or the assessment's when higher), or to 160 km/h without
// one; μ as Karwatzki's formula gives it by hand. The P10 formulas and a
// law whose texts do not read have none.
struct CurveCase {
    const char* name;
    BlockMaterial material;
    const char* speedTable;  // for the table law; null: the default
    const char* testSpeed;
    bool assessed;
    bool drawn;
    int mostKmh;
    bool ofTheReport;
};

void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportCurve : public Report, public testing::WithParamInterface<CurveCase> {};

long double karwatzki(long double forceKn, long double kmh) {
    return 0.6L * (1.6L * forceKn + 100) / (8 * forceKn + 100) * (kmh + 100) / (5 * kmh + 100);
}

TEST_P(ReportCurve, SpansTheReportsSpeedsAtTheStopsBlockForce) {
    const CurveCase& c = GetParam();
    SheetValues sheet(',');
    sheet.setMaterialIndex(static_cast<int>(c.material));
    if (c.speedTable != nullptr) {
        LawTexts laws = sheet.lawTexts();
        laws.speedTable = c.speedTable;
        sheet.setLawTexts(laws);
    }
    TestPageValues page;
    page.speed = c.testSpeed;
    VehicleReport report = runVehicleReport("klocki", sheet, page, ',');
    if (c.assessed) {
        report.assessment = assessedReport("klocki", sheet).assessment;
    }
    const std::optional<ReportFrictionCurve> curve = reportFrictionCurve(report);
    ASSERT_EQ(curve.has_value(), c.drawn);
    if (!curve) {
        return;
    }
    EXPECT_EQ(curve->material, kMaterialItems[static_cast<std::size_t>(c.material)]);
    EXPECT_EQ(curve->forceKn,
              blockForceAtLimit(readStopVehicle(readSheetNumbers(sheet, ','))).value());
    EXPECT_EQ(curve->mostKmh, c.mostKmh);
    EXPECT_EQ(curve->ofTheReport, c.ofTheReport);
    ASSERT_EQ(curve->points.size(), static_cast<std::size_t>(c.mostKmh + 1));
    EXPECT_EQ(curve->points.back().speedKmh, c.mostKmh);
    if (c.material == BlockMaterial::Karwatzki) {
        for (const FrictionCurvePoint& p : {curve->points.front(), curve->points.back()}) {
            EXPECT_NEAR(p.mu, static_cast<double>(karwatzki(curve->forceKn, p.speedKmh)), 1e-9)
                << p.speedKmh << " km/h";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Laws, ReportCurve,
    testing::Values(
        CurveCase{"karwatzki_test_100", BlockMaterial::Karwatzki, nullptr, "100", false, true, 100,
                  true},
        CurveCase{"karwatzki_assessed_to_120", BlockMaterial::Karwatzki, nullptr, "100", true, true,
                  120, true},
        CurveCase{"table_test_80", BlockMaterial::Table, nullptr, "80", false, true, 80, true},
        // A test from standstill brakes from no speed.
        CurveCase{"constant_without_speeds", BlockMaterial::Constant, nullptr, "0", false, true,
                  160, false},
        CurveCase{"p10_bg", BlockMaterial::P10Bg, nullptr, "100", true, false, 0, false},
        CurveCase{"p10_bgu", BlockMaterial::P10Bgu, nullptr, "100", false, false, 0, false},
        CurveCase{"table_not_read", BlockMaterial::Table, "0 0,3; 40", "100", false, false, 0,
                  false}),
    [](const testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// On paper: a section with the chart, its axes titled, the force in its
// title and the span in the caption; none for a P10 vehicle, none without
// charts.
TEST_F(Report, DrawsTheCurveOfALawOfItsOwnAndNoneForP10) {
    SheetValues sheet(',');
    sheet.setMaterialIndex(static_cast<int>(BlockMaterial::Karwatzki));
    const VehicleReport report = runVehicleReport("żeliwo", sheet, TestPageValues{}, ',');
    const std::string text = flat(pdfText(write({report})));
    for (const char* shown :
         {"Prawo tarcia μ(V)", "Żeliwo (Karwatzki) — μ(V) przy sile nacisku klocka 30,47 kN",
          "Prędkość [km/h]", "μ [–]", "0,25",
          "Współczynnik tarcia klocka według prawa „Żeliwo (Karwatzki)” przy sile nacisku "
          "klocka, jaką daje cylinder przy granicy ciśnienia, od 0 do 100 km/h, najwyższej "
          "prędkości hamowania w raporcie."}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing in\n" << text;
    }
    EXPECT_EQ(text.find("..."), std::string::npos) << text;

    ReportOptions withoutCharts;
    withoutCharts.chart = {};
    EXPECT_EQ(flat(pdfText(write({report}, withoutCharts))).find("Prawo tarcia μ(V)"),
              std::string::npos);
    const std::string plain = flat(pdfText(write({assessedReport("bez nazwy", SheetValues(','))})));
    EXPECT_EQ(plain.find("Prawo tarcia μ(V)"), std::string::npos);
    EXPECT_EQ(plain.find("μ [–]"), std::string::npos);
}

TEST_F(Report, CombinedWithASummaryHasTheVehiclesSideBySideOnItsFirstPage) {
    SheetValues loaded(',');
    applyPreset(*findPreset("412Za-L"), loaded, ',');
    std::vector<AssessedVehicle> assessed(2);
    const std::vector<VehicleReport> vehicles{
        assessedReport("wagon.json", SheetValues(','), &assessed[0]),
        assessedReport("412Za-L.json", loaded, &assessed[1])};
    const AssessmentConditions conditions;
    ReportOptions options;
    options.chart = {};
    options.summary = ReportSummary{conditionsLine(conditions, ','),
                                    summaryTable(assessed, {100, 120}, conditions, ',')};
    const QString path = write(vehicles, options);

    const std::string first = pdfText(path, 1);
    EXPECT_NE(first.find("Ocena hamulca: zestawienie pojazdów"), std::string::npos) << first;
    // One row per vehicle: Nacisk, N/Q, λ and its speed, distance, time and
    // τ of the fully applied brake from 100 and 120 km/h, τ max, energy,
    // power, the two flags.
    const std::string rows = flat(first);
    EXPECT_NE(rows.find("wagon.json 488,8 62,3% 67,5% 120 648,92 40,22 0,051 966,97 50,32 0,048 "
                        "0,139 5,22 157,0 nie nie"),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("412Za-L.json 474,8 60,5% 66,7% 120 654,65 40,61 0,051 975,65 50,81 "
                        "0,047 0,137 5,22 155,5 nie nie"),
              std::string::npos)
        << rows;
    // The vehicles' own reports follow, the first on the next page.
    EXPECT_EQ(first.find("Pojazd: wagon.json"), std::string::npos);
    EXPECT_NE(pdfText(path, 2).find("Pojazd: wagon.json"), std::string::npos);
}

TEST_F(Report, DrawsTheChartThroughTheGivenDrawerInsideThePage) {
    QRectF drawnIn;
    int calls = 0;
    ReportOptions options;
    options.chart = [&](QPainter& painter, const QRectF& area, const VehicleReport& vehicle) {
        ++calls;
        drawnIn = painter.transform().mapRect(area);
        painter.drawRect(area);
        painter.drawText(area, Qt::AlignCenter,
                         QString::fromStdString("wykres " + vehicle.vehicleName));
    };
    const std::string text = pdfText(write({defaultSheetReport("100", false)}, options));
    EXPECT_EQ(calls, 1);
    EXPECT_NE(text.find("wykres bez nazwy"), std::string::npos) << text;
    EXPECT_GT(drawnIn.width(), 0);
    EXPECT_GT(drawnIn.top(), 0);
}

TEST_F(Report, ToAPathThatCannotBeWrittenFailsWithAMessageAndLeavesNoFile) {
    struct Case {
        const char* name;
        QString path;
        const char* why;
    };
    QDir(folder.path()).mkdir(QStringLiteral("folder.pdf"));
    const Case cases[] = {
        {"missing folder", folder.filePath(QStringLiteral("brak/raport.pdf")), "nie istnieje"},
        {"a folder as the target", folder.filePath(QStringLiteral("folder.pdf")), "to jest folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        try {
            writeVehicleReport({defaultSheetReport("100", false)}, c.path);
        } catch (const FileError& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure.rfind("Nie można zapisać pliku „" + c.path.toStdString() + "”: ", 0), 0u)
            << failure;
        EXPECT_NE(failure.find(c.why), std::string::npos) << failure;
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("brak"))));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("folder.pdf"))).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("folder.pdf")});
}

TEST(MeanDeceleration, IsVSquaredOverTwiceTheStoredDistance) {
    // 10 m/s over 50 m: 1 m/s^2 exactly.
    EXPECT_EQ(meanDecelerationMs2({10.0f, 50.0f, 10.0f, 3058}), Extended{1});
    // From the stored single values, in extended precision.
    const StopRecord stop{27.777779f, 648.92358f, 40.22f, 12302};
    const Extended v = 27.777779f;
    EXPECT_EQ(meanDecelerationMs2(stop), v * v / (2 * Extended{648.92358f}));
    EXPECT_FALSE(meanDecelerationMs2({0.0f, 0.0f, 0.0f, 0}));
    EXPECT_FALSE(meanDecelerationMs2({-0.083333336f, 0.0f, 0.0f, 0}));
}

}  // namespace
}  // namespace welkor
