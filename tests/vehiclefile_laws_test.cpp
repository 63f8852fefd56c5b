// The friction laws and the brake position in vehicle files: optional keys
// written only where they are not the defaults, read under either
// separator, refused with their key named when they cannot be read; and a
// supplier's table read from CSV.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "lawtablefile.h"
#include "recalculatingsheet.h"
#include "vehiclefile.h"

namespace welkor {
namespace {

// A sheet with every law text and the position changed, under ",".
RecalculatingSheet sheetWithLaws() {
    // Built under ',' so every number text below uses the comma. The Table material is chosen so
    // that "material": "table" is written.
    RecalculatingSheet sheet(',');
    sheet.setMaterialIndex(static_cast<int>(BlockMaterial::Table));
    LawTexts laws = sheet.lawTexts();
    // Exactly five coefficients; a file with any other count is refused (see BadLawInFile).
    laws.coefficients = {"0,05", "62,5", "31,25", "100", "20"};
    laws.speedTable = "0 0,3; 80 0,25";
    laws.forceTable = "10 1; 40 0,9";
    laws.constantMu = "0,3";
    laws.position = BrakePosition::G;
    laws.gFillTime = "20,5";
    sheet.setLawTexts(laws);
    return sheet;
}

// A default sheet's file carries none of the optional law keys. Changing only the position adds
// just "position", as the last key of "sheet" after "r-mode". The G fill time stays out while it
// keeps its default.
TEST(VehicleFileLaws, AreKeptOnlyWhereTheyAreNotTheDefaults) {
    const QByteArray plain =
        vehicleFileBytes(documentOf(RecalculatingSheet(','), TestPageValues{}, ','));
    EXPECT_FALSE(plain.contains("position"));
    EXPECT_FALSE(plain.contains("law"));
    EXPECT_FALSE(plain.contains("constant-mu"));

    RecalculatingSheet g(',');
    LawTexts laws = g.lawTexts();
    laws.position = BrakePosition::G;
    g.setLawTexts(laws);
    const QByteArray bytes = vehicleFileBytes(documentOf(g, TestPageValues{}, ','));
    // The whole line, indentation included, is matched, which pins both the key order and the
    // layout.
    EXPECT_TRUE(bytes.contains("        \"r-mode\": false,\n        \"position\": \"G\"\n    },"))
        << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("g-fill-time"));
}

// The file stores the numbers with a point, so "0,05" becomes "0.05". Read back under ',' the
// texts equal the original ones; under '.' every law text takes the point.
TEST(VehicleFileLaws, MeanTheSameLawUnderEitherSeparator) {
    const QByteArray bytes = vehicleFileBytes(documentOf(sheetWithLaws(), TestPageValues{}, ','));
    EXPECT_TRUE(bytes.contains(R"("law-coefficients": ["0.05", "62.5", "31.25", "100", "20"])"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"("material": "table")"));
    const VehicleDocument document = parseVehicleFile(bytes, QStringLiteral("a.json"));

    RecalculatingSheet underComma(',');
    applyDocument(document, underComma, ',');
    EXPECT_EQ(underComma.lawTexts(), sheetWithLaws().lawTexts());
    EXPECT_EQ(underComma.materialIndex(), static_cast<int>(BlockMaterial::Table));

    RecalculatingSheet underPoint('.');
    applyDocument(document, underPoint, '.');
    const LawTexts laws = underPoint.lawTexts();
    EXPECT_EQ(laws.coefficients[2], "31.25");
    EXPECT_EQ(laws.speedTable, "0 0.3; 80 0.25");
    EXPECT_EQ(laws.forceTable, "10 1; 40 0.9");
    EXPECT_EQ(laws.constantMu, "0.3");
    EXPECT_EQ(laws.gFillTime, "20.5");
    EXPECT_EQ(laws.position, BrakePosition::G);

    // Saved unchanged, the file keeps its bytes.
    const VehicleFile file{QStringLiteral("a.json"), document, bytes};
    // Writing the values read back, under the other separator, reproduces the file byte for byte.
    EXPECT_EQ(
        withSheetWritten(file, documentOf(underPoint, testPageOf(document, '.'), '.'), '.', false)
            .bytes,
        bytes);
}

// A default sheet written over a file that had laws drops every law key and the position.
TEST(VehicleFileLaws, BackToTheDefaultsDropsTheKeys) {
    const QByteArray bytes = vehicleFileBytes(documentOf(sheetWithLaws(), TestPageValues{}, ','));
    const VehicleFile file{QStringLiteral("a.json"),
                           parseVehicleFile(bytes, QStringLiteral("a.json")), bytes};
    const QByteArray written =
        withSheetWritten(file, documentOf(RecalculatingSheet(','), TestPageValues{}, ','), ',',
                         false)
            .bytes;
    EXPECT_FALSE(written.contains("law")) << written.toStdString();
    EXPECT_FALSE(written.contains("position"));
}

// One bad value: the key set inside "sheet", the JSON value put there, and the exact error text.
struct BadLaw {
    const char* key;
    QJsonValue value;
    const char* message;
};

class BadLawInFile : public testing::TestWithParam<BadLaw> {};

// Starts from a valid default file and replaces one key in "sheet". parseVehicleFile must then
// throw VehicleFileError with that exact message; a successful read fails the test.
TEST_P(BadLawInFile, IsRefusedWithItsKeyNamed) {
    const BadLaw& c = GetParam();
    QJsonObject top = QJsonDocument::fromJson(vehicleFileBytes(documentOf(RecalculatingSheet(','),
                                                                          TestPageValues{}, ',')))
                          .object();
    QJsonObject sheet = top.value(QStringLiteral("sheet")).toObject();
    // insert replaces the key if it is present and adds it otherwise.
    sheet.insert(QLatin1String(c.key), c.value);
    top.insert(QStringLiteral("sheet"), sheet);
    try {
        parseVehicleFile(QJsonDocument(top).toJson(), QStringLiteral("a.json"));
        FAIL() << "read";
    } catch (const VehicleFileError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// law-coefficients is tested twice: once with the wrong count (two values) and once with a comma
// decimal ("5,5"), since numbers in the file must use a point.
INSTANTIATE_TEST_SUITE_P(
    Keys, BadLawInFile,
    testing::Values(
        BadLaw{"law-coefficients", QJsonArray{"1", "2"},
               "„a.json”: pole „law-coefficients” musi być listą pięciu współczynników k1…k5"},
        BadLaw{"law-coefficients", QJsonArray{"1", "2", "3", "4", "5,5"},
               "„a.json”: pole „law-coefficients” nie jest liczbą zapisaną z kropką: „5,5”"},
        BadLaw{"position", "R",
               "„a.json”: pole „position” ma nieznaną wartość „R” (dozwolone: „P”, „G”)"},
        BadLaw{"law-table", 3, "„a.json”: pole „law-table” musi być tekstem"}));

// A CSV file and the separator in force. It either reads to a table text or is refused with a
// message.
struct CsvCase {
    const char* name;
    const char* content;
    char separator;
    const char* table;    // the sheet's text, or "" when refused
    const char* message;  // after the file's name
};

class LawTableFile : public testing::TestWithParam<CsvCase> {};

// The content goes to a temporary file. A case either returns its table with an empty expected
// message, or throws a FileError whose text is the quoted path, ": ", and then the message.
TEST_P(LawTableFile, ReadsPointsOrNamesTheLine) {
    const CsvCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mu.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    try {
        EXPECT_EQ(readLawTableFile(path, c.separator), c.table);
        // Reached only on success, so a case that expected a refusal fails here.
        EXPECT_STREQ(c.message, "");
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), quotedPath(path).toStdString() + ": " + c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LawTableFile,
    testing::Values(
        CsvCase{"comma", "V [km/h];mu\n0;0,32\n40;0,29\n\n100;0,27\n", ',',
                "0 0,32; 40 0,29; 100 0,27", ""},
        CsvCase{"point", "0,0.32\r\n100,0.27\r\n", '.', "0 0.32; 100 0.27", ""},
        // Captions stand above the first point, on one line or more; a first
        // cell that begins with no number marks them.
        CsvCase{"captions", "\n\"V\";\"μ\"\nkm/h;-\n0;0,32\n40;0,29\n", ',', "0 0,32; 40 0,29", ""},
        // A first line that begins with a number is a point, never captions.
        CsvCase{"first_line_third_column", "0;0.32;\n40;0.29\n", '.', "",
                "wiersz 1 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem "
                "„;”, a ma też kolumnę 3 („”)"},
        CsvCase{"first_line_not_a_number", "0;0.05x\n40;0.29\n", '.', "",
                "wiersz 1 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem "
                "„;”, a w kolumnie 2 (μ) jest „0.05x”"},
        CsvCase{"first_line_speed", "1x;0,3\n40;0,29\n", ',', "",
                "wiersz 1 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem "
                "„;”, a w kolumnie 1 (prędkość) jest „1x”"},
        CsvCase{"bad_line", "0;0,32\n40;x\n", ',', "",
                "wiersz 2 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem "
                "„;”, a w kolumnie 2 (μ) jest „x”"},
        CsvCase{"one_column", "V;mu\n0;0,32\n40\n100;0,27\n", ',', "",
                "wiersz 3 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem "
                "„;”, a nie ma kolumny 2 (μ)"},
        // Below the first point captions are a line that does not read.
        CsvCase{"captions_below_a_point", "0;0,32\nV;mu\n40;0,29\n", ',', "",
                "wiersz 2 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem "
                "„;”, a w kolumnie 1 (prędkość) jest „V”"},
        CsvCase{"descending", "50;0,3\n40;0,2\n", ',', "",
                "Pole „Tabela μ(V)” musi podawać punkty w rosnącej kolejności, a punkt 2 nie "
                "leży za punktem 1"}),
    [](const testing::TestParamInfo<CsvCase>& info) { return info.param.name; });

}  // namespace
}  // namespace welkor
