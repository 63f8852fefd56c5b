// Vehicle files without the window: the text rule, the exact bytes, round
// trips under both separators, bad files and failed saves.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conditiontexts.h"
#include "filetesting.h"
#include "presets.h"
#include "recalculatingsheet.h"
#include "runinputs.h"
#include "runrecord.h"
#include "staticbrakeforce.h"
#include "vehiclefile.h"

namespace welkor {
namespace {

using Strings = std::vector<std::string>;
using testing_support::FileSizeLimit;

// EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value. A file
// that does not open gives empty bytes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// An ASSERT here returns only from this helper; the calling test goes on after the failure is
// recorded.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Flattens every field as "key=text", plus the bearing index, the material index and the R flag.
// Two sheets then compare as one vector, and a mismatch shows the key.
Strings textsOf(const VehicleSheet& sheet) {
    Strings texts;
    for (const SheetFieldInfo& info : sheetFields()) {
        texts.push_back(info.key + std::string("=") + sheet.text(info.field));
    }
    texts.push_back("bearings=" + std::to_string(sheet.bearingIndex()));
    texts.push_back("material=" + std::to_string(sheet.materialIndex()));
    texts.push_back(std::string("r=") + (sheet.rMode() ? "1" : "0"));
    return texts;
}

// --- The text rule ---------------------------------------------------------

struct TextCase {
    const char* field;  // as typed
    char separator;     // in force when saved
    const char* json;   // how the file keeps it
    const char* underComma;
    const char* underPoint;
};

// Each case sets the mass text under one separator, saves it, checks how "mass" is stored, parses
// it back, and reads the texts under both separators. For example, "3,8" under ',' is a number: it
// is stored as "3.8" and loads as "3,8" or "3.8". "3.8" under ',' is not a number: it is kept
// as-typed, and under '.' it loads as "3,8".
TEST(StoredText, NumbersKeepAPointAndLoadWithTheSeparatorOtherTextsLoadAsTyped) {
    const TextCase cases[] = {
        {"3,8", ',', "\"3.8\"", "3,8", "3.8"},
        {"3.8", '.', "\"3.8\"", "3,8", "3.8"},
        {"12,00", ',', "\"12.00\"", "12,00", "12.00"},
        {" 2 ", ',', "\" 2 \"", " 2 ", " 2 "},
        {",", ',', "\".\"", ",", "."},
        {"-1e5", '.', "\"-1e5\"", "-1e5", "-1e5"},
        // Not numbers under the separator in force: kept exactly, and read
        // under the other separator with the two swapped, so that they stay
        // what they were, texts that do not convert.
        {"3.8", ',', "{\"as-typed\": \"3.8\"}", "3.8", "3,8"},
        {"3,8", '.', "{\"as-typed\": \"3,8\"}", "3.8", "3,8"},
        {"1,500", '.', "{\"as-typed\": \"1,500\"}", "1.500", "1,500"},
        {"1.2,3", ',', "{\"as-typed\": \"1.2,3\"}", "1.2,3", "1,2.3"},
        {"16\"", ',', "{\"as-typed\": \"16\\\"\"}", "16\"", "16\""},
        {"", ',', "{\"as-typed\": \"\"}", "", ""},
        {"1e99999", ',', "{\"as-typed\": \"1e99999\"}", "1e99999", "1e99999"},
        {"łódź", '.', "{\"as-typed\": \"łódź\"}", "łódź", "łódź"},
    };
    for (const TextCase& c : cases) {
        // The cases run inside one test, so the trace labels each failure with its text and
        // separator.
        SCOPED_TRACE(std::string(c.field) + " under " + c.separator);
        SheetValues sheet(c.separator);
        sheet.setText(SheetField::Mass, c.field);
        const VehicleDocument saved = documentOf(sheet, TestPageValues{}, c.separator);
        const QByteArray bytes = vehicleFileBytes(saved);
        // The match includes ",\n", which pins the whole stored value up to the next key.
        EXPECT_TRUE(bytes.contains("\"mass\": " + QByteArray(c.json) + ",\n"))
            << bytes.toStdString();
        const VehicleDocument loaded = parseVehicleFile(bytes, QStringLiteral("a.json"));
        // The parse must give back the same document, not merely bytes that look alike.
        EXPECT_EQ(loaded, saved);
        // texts is indexed by field number; index 0 is taken as the mass here.
        EXPECT_EQ(sheetContentsOf(loaded, ',').texts[0], c.underComma);
        EXPECT_EQ(sheetContentsOf(loaded, '.').texts[0], c.underPoint);
    }
}

// --- The bytes ---------------------------------------------------------------

TEST(VehicleFileBytes, AreThePrettyDocumentInTheFixedKeyOrderWithAFinalNewline) {
    // The 111A preset under ','. Its diameter "14\"" is not a number, so the expected file keeps
    // it as-typed.
    RecalculatingSheet sheet(',');
    applyPreset(*findPreset("111A"), sheet, ',');
    TestPageValues page;
    // Typed with a comma; the expected file below stores "120.5".
    page.speed = "120,5";
    page.sweep = true;
    page.clear = false;
    // The exact bytes: four-space indentation, the fixed key order, the name passed as the fourth
    // argument, and a final newline.
    const QByteArray expected = R"({
    "format": "welkor-vehicle",
    "version": 1,
    "decimal-separator": ",",
    "name": "111A",
    "sheet": {
        "mass": "39",
        "own-mass": "38",
        "rotating-mass": "105",
        "cylinders": "2",
        "diameter": {"as-typed": "14\""},
        "pressure": "3.9",
        "axles": "4",
        "lever": "2",
        "rigging-ratio": "8",
        "efficiency": "0.9",
        "blocks-per-axle": "4",
        "spring": "2.7",
        "adjuster": "2",
        "pawl": "0",
        "bearings": "rolling",
        "material": "P10Bgu",
        "r-mode": true
    },
    "test": {
        "speed": "120.5",
        "sweep": true,
        "clear": false
    }
}
)";
    // Compared as std::string so that gtest prints a readable difference.
    EXPECT_EQ(vehicleFileBytes(documentOf(sheet, page, ',', "111A")).toStdString(),
              expected.toStdString());
}

// --- Round trips -------------------------------------------------------------

struct RoundTrip {
    const char* vehicle;  // a preset key, or "default"
    char savedUnder;
    char loadedUnder;
    const char* speed;  // as typed under the separator saved under
    bool sweep;
};

// gtest uses this to describe a parameter in failure output instead of dumping its bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.vehicle << " saved under '" << c.savedUnder << "' loaded under '" << c.loadedUnder
        << "'";
}

// The vehicle as the user would enter it under the separator.
void enter(const RoundTrip& c, char separator, RecalculatingSheet& sheet, TestPageValues& page) {
    // "default" leaves the sheet exactly as it was constructed.
    if (std::string(c.vehicle) != "default") {
        applyPreset(*findPreset(c.vehicle), sheet, separator);
    }
    // The speed is written with ',' as its decimal. Every comma is swapped for the separator, so
    // "42,5" becomes "42.5" under '.'.
    std::string speed = c.speed;
    for (char& ch : speed) {
        if (ch == ',') {
            ch = separator;
        }
    }
    page.speed = speed;
    page.sweep = c.sweep;
}

// What a run leaves, with its texts written under `separator`.
struct RunTexts {
    RunRecord record;
    std::vector<std::string> log;
    std::string title;
    std::string intensity;
};

// Reads the sheet's numbers under the separator, runs the brake test into the record, and then
// takes the log, title and intensity texts, all formatted under the same separator.
RunTexts runOn(const VehicleSheet& sheet, const TestPage& page, char separator) {
    RunTexts run;
    runBrakeTest(readRunInputs(readSheetNumbers(sheet, separator), page, separator), run.record);
    run.log = run.record.logLines(separator);
    run.title = run.record.title(separator);
    run.intensity = run.record.intensityText(separator);
    return run;
}

class VehicleFileRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Enters and saves the vehicle under savedUnder, loads it under loadedUnder over a different
// vehicle, and types the same vehicle under loadedUnder. The texts, the static results and a full
// run must then agree.
TEST_P(VehicleFileRoundTrip, GivesTheStaticResultsAndTheRunOfTheSameVehicleTypedIn) {
    const RoundTrip& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pojazd.json"));

    RecalculatingSheet saved(c.savedUnder);
    TestPageValues savedPage;
    enter(c, c.savedUnder, saved, savedPage);
    saveVehicleFile(path, saved, savedPage, c.savedUnder);

    // Loaded over another vehicle, so that every field must be written.
    RecalculatingSheet loaded(c.loadedUnder);
    // The target is 111A when the case is 412Za-P and 412Za-P otherwise, so the sheet never starts
    // out as the vehicle being loaded.
    applyPreset(*findPreset(std::string(c.vehicle) == "412Za-P" ? "111A" : "412Za-P"), loaded,
                c.loadedUnder);
    TestPageValues loadedPage;
    // "7" is never a case's speed, so the loaded speed must come from the file.
    loadedPage.speed = "7";
    const VehicleDocument document =
        loadVehicleFile(path, loaded, loadedPage, c.loadedUnder).document;
    // saveVehicleFile got no name here, so the document takes the file's name without ".json".
    EXPECT_EQ(document.name, "pojazd");

    // The same vehicle typed in under the separator it is loaded under.
    RecalculatingSheet typed(c.loadedUnder);
    TestPageValues typedPage;
    enter(c, c.loadedUnder, typed, typedPage);

    EXPECT_EQ(textsOf(loaded), textsOf(typed));
    EXPECT_EQ(loadedPage.speed, typedPage.speed);
    EXPECT_EQ(loadedPage.sweep, typedPage.sweep);
    EXPECT_EQ(loadedPage.clear, typedPage.clear);

    // result() is taken as the load left it, with no recalculate call, whereas the typed sheet is
    // recalculated explicitly.
    const StaticResult& fromFile = loaded.result();
    const StaticResult& fromTyping = typed.recalculate();
    EXPECT_EQ(fromFile.forceKn, fromTyping.forceKn);
    EXPECT_EQ(fromFile.ratioPercent, fromTyping.ratioPercent);
    EXPECT_EQ(fromFile.highlight, fromTyping.highlight);
    // A bitwise check on top of ==: +0 and -0 are equal under == but not here.
    EXPECT_EQ(std::memcmp(&fromFile.forceKn, &fromTyping.forceKn, sizeof(float)), 0);
    EXPECT_EQ(fromFile.ratioPercent, fromTyping.ratioPercent);
    // And the figures of the same vehicle saved: a separator changes nothing.
    EXPECT_EQ(fromFile.forceKn, saved.recalculate().forceKn);
    EXPECT_EQ(fromFile.ratioPercent, saved.result().ratioPercent);

    const RunTexts fromFileTexts = runOn(loaded, loadedPage, c.loadedUnder);
    const RunTexts typedTexts = runOn(typed, typedPage, c.loadedUnder);
    const RunRecord& runFromFile = fromFileTexts.record;
    const RunRecord& runTyped = typedTexts.record;
    // ASSERT, so an empty log cannot make the comparison below pass with nothing to compare.
    ASSERT_FALSE(fromFileTexts.log.empty());
    EXPECT_EQ(fromFileTexts.log, typedTexts.log);
    EXPECT_EQ(fromFileTexts.title, typedTexts.title);
    EXPECT_EQ(runFromFile.pipeGauge(), runTyped.pipeGauge());
    EXPECT_EQ(runFromFile.cylinderGauge(), runTyped.cylinderGauge());
    EXPECT_EQ(fromFileTexts.intensity, typedTexts.intensity);
    // Both sizes are checked before the loop indexes stops by the loaded run's count.
    ASSERT_EQ(runFromFile.stops.size(), runTyped.stops.size());
    // The saved sheet runs under its own separator. Distances, times and step counts are numbers,
    // so they must match the loaded run exactly.
    const RunTexts savedTexts = runOn(saved, savedPage, c.savedUnder);
    const RunRecord& runSaved = savedTexts.record;
    ASSERT_EQ(runFromFile.stops.size(), runSaved.stops.size());
    for (std::size_t i = 0; i < runFromFile.stops.size(); ++i) {
        EXPECT_EQ(runFromFile.stops[i].distanceM, runSaved.stops[i].distanceM) << i;
        EXPECT_EQ(runFromFile.stops[i].timeS, runSaved.stops[i].timeS) << i;
        EXPECT_EQ(runFromFile.stops[i].steps, runSaved.stops[i].steps) << i;
    }
}

// 4 vehicles × 2 save separators × 2 load separators give 16 cases at speed "100" without a sweep.
// The two sweep cases at "42,5" cross the separators in each direction, for 18 in all.
std::vector<RoundTrip> roundTrips() {
    std::vector<RoundTrip> cases;
    for (const char* vehicle : {"default", "412Za-P", "412Za-L", "111A"}) {
        for (char saved : {',', '.'}) {
            for (char loaded : {',', '.'}) {
                cases.push_back({vehicle, saved, loaded, "100", false});
            }
        }
    }
    // A sweep to a speed with decimals: the speed text crosses separators too.
    cases.push_back({"111A", ',', '.', "42,5", true});
    cases.push_back({"412Za-L", '.', ',', "42,5", true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryVehicleUnderBothSeparators, VehicleFileRoundTrip,
                         testing::ValuesIn(roundTrips()));

// A sheet that records what is written into it, in order.
class RecordingSheet : public EditableSheet {
  public:
    // Reads go to values. Every setter first appends a "key=text" note to writes and then stores
    // the value, so writes keeps the order of the calls.
    std::string text(SheetField field) const override { return values.text(field); }
    int bearingIndex() const override { return values.bearingIndex(); }
    int materialIndex() const override { return values.materialIndex(); }
    bool rMode() const override { return values.rMode(); }
    void setText(SheetField field, const std::string& text) override {
        writes.push_back(std::string(sheetFieldInfo(field).key) + "=" + text);
        values.setText(field, text);
    }
    void setBearingIndex(int index) override {
        writes.push_back("bearings=" + std::to_string(index));
        values.setBearingIndex(index);
    }
    void setMaterialIndex(int index) override {
        writes.push_back("material=" + std::to_string(index));
        values.setMaterialIndex(index);
    }
    void setRMode(bool on) override {
        writes.push_back(std::string("r=") + (on ? "1" : "0"));
        values.setRMode(on);
    }
    SheetValues values;
    Strings writes;
};

// For each preset, the writes made by applyPreset must equal, text for text and in the same order,
// those made by applying the file saved from that sheet. That order starts with the mass and ends
// with the R flag.
TEST(VehicleFileLoad, WritesTheFieldsInTheOrderAndWithTheTextsOfThePresetButton) {
    for (const Preset& preset : presets()) {
        SCOPED_TRACE(preset.key);
        RecordingSheet byButton;
        applyPreset(preset, byButton, ',');
        // The document is built from the stored values, not from the list of writes.
        const VehicleDocument document = documentOf(byButton.values, TestPageValues{}, ',');
        RecordingSheet byFile;
        applyDocument(parseVehicleFile(vehicleFileBytes(document), QStringLiteral("a.json")),
                      byFile, ',');
        EXPECT_EQ(byFile.writes, byButton.writes);
        EXPECT_EQ(byFile.writes.front(), "mass=" + byButton.values.text(SheetField::Mass));
        EXPECT_EQ(byFile.writes.back(), std::string("r=") + (preset.rMode ? "1" : "0"));
    }
}

// Drops "name", adds an unknown top-level key and an unknown "force" key in "sheet". The parse
// must equal the document built with no name, so the unknown keys leave no trace.
TEST(VehicleFileLoad, IgnoresUnknownKeysAndAMissingName) {
    QJsonObject top = QJsonDocument::fromJson(vehicleFileBytes(documentOf(
                                                  SheetValues(','), TestPageValues{}, ',', "x")))
                          .object();
    top.remove(QStringLiteral("name"));
    top.insert(QStringLiteral("comment"), QStringLiteral("from the depot"));
    QJsonObject sheet = top.value(QStringLiteral("sheet")).toObject();
    sheet.insert(QStringLiteral("force"), 488.8);
    top.insert(QStringLiteral("sheet"), sheet);
    const VehicleDocument document =
        parseVehicleFile(QJsonDocument(top).toJson(), QStringLiteral("a.json"));
    EXPECT_EQ(document, documentOf(SheetValues(','), TestPageValues{}, ','));
}

// --- Bad files -----------------------------------------------------------------

// A valid file of the default sheet, changed by `edit`.
QByteArray defaultFileWith(const std::function<void(QJsonObject&)>& edit) {
    // The program's own file of the default sheet named "pojazd", re-parsed into a QJsonObject so
    // each case edits one key. The result is written back by QJsonDocument::toJson, not in the
    // program's own layout.
    QJsonObject top =
        QJsonDocument::fromJson(
            vehicleFileBytes(documentOf(SheetValues(','), TestPageValues{}, ',', "pojazd")))
            .object();
    edit(top);
    return QJsonDocument(top).toJson();
}

std::function<void(QJsonObject&)> inSheet(const char* key, const QJsonValue& value) {
    // key and value are captured by copy. QJsonValue::Undefined means the key is removed instead
    // of set.
    return [=](QJsonObject& top) {
        QJsonObject sheet = top.value(QStringLiteral("sheet")).toObject();
        if (value.isUndefined()) {
            sheet.remove(QLatin1String(key));
        } else {
            sheet.insert(QLatin1String(key), value);
        }
        top.insert(QStringLiteral("sheet"), sheet);
    };
}

std::function<void(QJsonObject&)> inTest(const char* key, const QJsonValue& value) {
    return [=](QJsonObject& top) {
        // The same as inSheet, applied to the "test" object.
        QJsonObject test = top.value(QStringLiteral("test")).toObject();
        if (value.isUndefined()) {
            test.remove(QLatin1String(key));
        } else {
            test.insert(QLatin1String(key), value);
        }
        top.insert(QStringLiteral("test"), test);
    };
}

// Sets or removes a key of the top-level object. Undefined removes it, as for "format" or "sheet".
std::function<void(QJsonObject&)> atTop(const char* key, const QJsonValue& value) {
    return [=](QJsonObject& top) {
        if (value.isUndefined()) {
            top.remove(QLatin1String(key));
        } else {
            top.insert(QLatin1String(key), value);
        }
    };
}

// The assessment section is built anew with valid values and then changed by one key, so each case
// carries exactly one fault. The default file has no such section.
std::function<void(QJsonObject&)> inAssessment(const char* key, const QJsonValue& value) {
    return [=](QJsonObject& top) {
        QJsonObject section{{"speeds", QJsonArray{100}},
                            {"max-speed", "120"},
                            {"gradient", "-5"},
                            {"adhesion-limit", "0.15"},
                            {"curve", "train"}};
        if (value.isUndefined()) {
            section.remove(QLatin1String(key));
        } else {
            section.insert(QLatin1String(key), value);
        }
        top.insert(QStringLiteral("assessment"), section);
    };
}

struct BadFile {
    const char* name;
    // The file's content; none for a missing file, and a folder is made in
    // its place when `folder` is set.
    std::optional<QByteArray> bytes;
    // The file is named „pojazd.json” here; the message names it by the
    // path it was read from.
    std::string message;
    // When set, a folder named pojazd.json is made and bytes are ignored.
    bool folder = false;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class BadVehicleFile : public testing::TestWithParam<BadFile> {};

// Creates a folder, the given bytes, or nothing, at pojazd.json. The sheet starts as 111A with
// speed "55". After the refusal, its texts, calculations() and the speed must all be unchanged, so
// nothing may be written before the whole file has been checked.
TEST_P(BadVehicleFile, EndsWithOneMessageAndLeavesTheSheetAsItWas) {
    const BadFile& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pojazd.json"));
    if (c.folder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pojazd.json")));
    } else if (c.bytes) {
        writeAll(path, *c.bytes);
    }
    RecalculatingSheet sheet(',');
    applyPreset(*findPreset("111A"), sheet, ',');
    const Strings before = textsOf(sheet);
    const int calculations = sheet.calculations();
    TestPageValues page;
    page.speed = "55";

    // Left empty when no exception is thrown, so a load that succeeds fails the comparison below.
    std::string message;
    try {
        loadVehicleFile(path, sheet, page, ',');
    } catch (const VehicleFileError& e) {
        message = e.what();
    }
    // The expected texts name „pojazd.json”; that is replaced by the full path inside the same
    // quotes.
    EXPECT_EQ(message,
              QString::fromStdString(c.message)
                  .replace(QStringLiteral("„pojazd.json”"), QStringLiteral("„%1”").arg(path))
                  .toStdString());
    EXPECT_EQ(textsOf(sheet), before);
    EXPECT_EQ(sheet.calculations(), calculations);
    EXPECT_EQ(page.speed, "55");
}

std::vector<BadFile> badFiles() {
    // Pads a valid file with spaces, which are JSON whitespace, to kVehicleFileMaxBytes + 1 bytes.
    // Only the size check can refuse it.
    QByteArray large = defaultFileWith([](QJsonObject&) {});
    large.append(QByteArray(kVehicleFileMaxBytes + 1 - large.size(), ' '));
    QByteArray notUtf8 = defaultFileWith(atTop("name", QStringLiteral("XX")));
    notUtf8.replace("XX", "\xC5\x28");  // a lead byte without its continuation
    QByteArray twoMasses = defaultFileWith([](QJsonObject&) {});
    // A QJsonObject cannot hold two equal keys, so the duplicate is made in the raw text. This
    // relies on the default mass being stored as "80".
    twoMasses.replace("\"mass\": \"80\"", "\"mass\": \"0\",\n        \"mass\": \"80\"");
    QByteArray escapedTwice = defaultFileWith([](QJsonObject&) {});
    escapedTwice.replace("\"name\": \"pojazd\"", "\"name\": \"a\", \"n\\u0061me\": \"b\"");
    QByteArray beyondDouble = defaultFileWith([](QJsonObject&) {});
    // 1e400 is valid JSON but beyond the largest double, about 1.8e308.
    beyondDouble.replace("\"version\": 1", "\"version\": 1e400");
    // indexOf counts from 0 and the message counts bytes from 1, hence the + 1.
    const std::string beyondDoubleAt = std::to_string(beyondDouble.indexOf("1e400") + 1);
    // Byte positions are 1-based. An empty file fails at byte 1, and a file cut to its first 40
    // bytes fails at byte 41, just past its end.
    return {
        {"missing", std::nullopt, "Nie można odczytać pliku „pojazd.json”: nie ma takiego pliku"},
        {"folder", std::nullopt, "Nie można odczytać pliku „pojazd.json”: to jest folder, nie plik",
         true},
        {"empty", QByteArray(), "„pojazd.json”: to nie jest poprawny JSON (błąd w bajcie 1)"},
        {"not_json", QByteArray("mass=80\n"),
         "„pojazd.json”: to nie jest poprawny JSON (błąd w bajcie 1)"},
        {"cut_short", defaultFileWith([](QJsonObject&) {}).left(40),
         "„pojazd.json”: to nie jest poprawny JSON (błąd w bajcie 41)"},
        {"over_1_mb", large, "Nie można odczytać pliku „pojazd.json”: plik jest większy niż 1 MB"},
        {"not_utf8", notUtf8, "„pojazd.json”: plik nie jest zapisany w UTF-8"},
        {"array", QByteArray("[1, 2]"), "„pojazd.json”: to nie jest plik pojazdu Welkor"},
        {"other_format", defaultFileWith(atTop("format", QStringLiteral("welkor-train"))),
         "„pojazd.json”: to nie jest plik pojazdu Welkor (format „welkor-train”)"},
        {"no_format", defaultFileWith(atTop("format", QJsonValue::Undefined)),
         "„pojazd.json”: brak pola „format”"},
        {"newer_version", defaultFileWith(atTop("version", 2)),
         "„pojazd.json”: wersja pliku 2 jest nowsza niż ta, którą zna program (1)"},
        {"version_zero", defaultFileWith(atTop("version", 0)),
         "„pojazd.json”: nieznana wersja pliku 0"},
        {"version_as_text", defaultFileWith(atTop("version", QStringLiteral("1"))),
         "„pojazd.json”: pole „version” musi być liczbą całkowitą"},
        {"version_fraction", defaultFileWith(atTop("version", 1.5)),
         "„pojazd.json”: pole „version” musi być liczbą całkowitą"},
        {"name_a_number", defaultFileWith(atTop("name", 5)),
         "„pojazd.json”: pole „name” musi być tekstem"},
        {"no_sheet", defaultFileWith(atTop("sheet", QJsonValue::Undefined)),
         "„pojazd.json”: brak pola „sheet”"},
        {"sheet_an_array", defaultFileWith(atTop("sheet", QJsonArray{})),
         "„pojazd.json”: pole „sheet” musi być obiektem"},
        {"mass_a_json_number", defaultFileWith(inSheet("mass", 80)),
         "„pojazd.json”: pole „mass” musi być tekstem"},
        {"mass_not_a_number", defaultFileWith(inSheet("mass", QStringLiteral("osiemdziesiąt"))),
         "„pojazd.json”: pole „mass” nie jest liczbą zapisaną z kropką: „osiemdziesiąt”"},
        {"pressure_with_a_comma", defaultFileWith(inSheet("pressure", QStringLiteral("3,8"))),
         "„pojazd.json”: pole „pressure” nie jest liczbą zapisaną z kropką: „3,8”"},
        {"diameter_without_as_typed",
         defaultFileWith(inSheet("diameter", QJsonObject{{"typed", "16\""}})),
         "„pojazd.json”: pole „diameter” musi mieć tekst „as-typed”"},
        {"no_pawl", defaultFileWith(inSheet("pawl", QJsonValue::Undefined)),
         "„pojazd.json”: brak pola „pawl”"},
        {"bearings_in_polish", defaultFileWith(inSheet("bearings", QStringLiteral("toczne"))),
         "„pojazd.json”: pole „bearings” ma nieznaną wartość „toczne” (dozwolone: „rolling”, "
         "„plain”)"},
        {"material_unknown", defaultFileWith(inSheet("material", QStringLiteral("P10 Bg"))),
         "„pojazd.json”: pole „material” ma nieznaną wartość „P10 Bg” (dozwolone: „P10Bg”, "
         "„P10Bgu”, „Karwatzki”, „parametric”, „table”, „constant”)"},
        {"material_an_index", defaultFileWith(inSheet("material", 1)),
         "„pojazd.json”: pole „material” musi być tekstem"},
        {"r_mode_as_text", defaultFileWith(inSheet("r-mode", QStringLiteral("false"))),
         "„pojazd.json”: pole „r-mode” musi mieć wartość true albo false"},
        {"no_test", defaultFileWith(atTop("test", QJsonValue::Undefined)),
         "„pojazd.json”: brak pola „test”"},
        {"no_speed", defaultFileWith(inTest("speed", QJsonValue::Undefined)),
         "„pojazd.json”: brak pola „speed”"},
        {"sweep_a_number", defaultFileWith(inTest("sweep", 1)),
         "„pojazd.json”: pole „sweep” musi mieć wartość true albo false"},
        // A field given twice would mean whichever value the parser kept.
        {"mass_twice", twoMasses,
         "„pojazd.json”: pole „mass” występuje w jednym obiekcie więcej niż raz; plik pojazdu "
         "ma jedną wartość każdego pola"},
        {"name_twice_once_escaped", escapedTwice,
         "„pojazd.json”: pole „name” występuje w jednym obiekcie więcej niż raz; plik pojazdu "
         "ma jedną wartość każdego pola"},
        // Valid JSON whose number no double holds: out of range, not a
        // broken file.
        {"number_beyond_a_double", beyondDouble,
         "„pojazd.json”: liczba „1e400” (w bajcie " + beyondDoubleAt +
             ") jest poza zakresem liczb zmiennoprzecinkowych"},
        {"separator_a_digit", defaultFileWith(atTop("decimal-separator", QStringLiteral("5"))),
         "„pojazd.json”: pole „decimal-separator” musi być jednym znakiem separatora "
         "dziesiętnego, a jest „5”"},
        {"separator_two_characters",
         defaultFileWith(atTop("decimal-separator", QStringLiteral(",,"))),
         "„pojazd.json”: pole „decimal-separator” musi być jednym znakiem separatora "
         "dziesiętnego, a jest „,,”"},
        // The brake assessment's conditions, an optional section.
        {"assessment_an_array", defaultFileWith(atTop("assessment", QJsonArray{})),
         "„pojazd.json”: pole „assessment” musi być obiektem"},
        {"assessment_speeds_a_number", defaultFileWith(inAssessment("speeds", 100)),
         "„pojazd.json”: pole „speeds” musi być listą prędkości"},
        {"assessment_speed_off_the_curve",
         defaultFileWith(inAssessment("speeds", QJsonArray{100, 130})),
         "„pojazd.json”: pole „speeds” może zawierać tylko prędkości krzywej oceny 100, 120, 140 "
         "i 160, a zawiera „130”"},
        {"assessment_speed_as_text",
         defaultFileWith(inAssessment("speeds", QJsonArray{QStringLiteral("100")})),
         "„pojazd.json”: pole „speeds” może zawierać tylko prędkości krzywej oceny 100, 120, 140 "
         "i 160, a zawiera „\"100\"”"},
        {"assessment_speed_twice", defaultFileWith(inAssessment("speeds", QJsonArray{120, 120})),
         "„pojazd.json”: pole „speeds” podaje prędkość 120 więcej niż raz"},
        {"assessment_gradient_with_a_comma",
         defaultFileWith(inAssessment("gradient", QStringLiteral("-2,5"))),
         "„pojazd.json”: pole „gradient” nie jest liczbą zapisaną z kropką: „-2,5”"},
        {"assessment_no_adhesion_limit",
         defaultFileWith(inAssessment("adhesion-limit", QJsonValue::Undefined)),
         "„pojazd.json”: brak pola „adhesion-limit”"},
        {"assessment_curve_unknown", defaultFileWith(inAssessment("curve", QStringLiteral("uic"))),
         "„pojazd.json”: pole „curve” ma nieznaną wartość „uic” (dozwolone: „single”, „train”)"},
        {"assessment_category_unknown",
         defaultFileWith(inAssessment("category", QStringLiteral("goods"))),
         "„pojazd.json”: pole „category” ma nieznaną wartość „goods” (dozwolone: „passenger”, "
         "„freight”)"},
        {"assessment_train_length_with_a_comma",
         defaultFileWith(inAssessment("train-length", QStringLiteral("400,5"))),
         "„pojazd.json”: pole „train-length” nie jest liczbą zapisaną z kropką: „400,5”"},
        // A long value is cut in the message, and its length stated.
        {"bearings_900_000_characters", defaultFileWith(inSheet("bearings", QString(900000, u'x'))),
         "„pojazd.json”: pole „bearings” ma nieznaną wartość „" + std::string(40, 'x') +
             "…” (tekst ma 900\u00a0000 znaków) (dozwolone: „rolling”, „plain”)"},
    };
}

// Each instance is named by its case, so the names keep to letters, digits and underscores, as in
// "over_1_mb".
INSTANTIATE_TEST_SUITE_P(EachFault, BadVehicleFile, testing::ValuesIn(badFiles()),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             return std::string(info.param.name);
                         });

// --- Failed saves --------------------------------------------------------------

std::string saveError(const QString& path, const VehicleSheet& sheet) {
    // Returns the VehicleFileError text, or an empty string when the save succeeds. Any other
    // exception passes through.
    try {
        saveVehicleFile(path, sheet, TestPageValues{}, ',');
    } catch (const VehicleFileError& e) {
        return e.what();
    }
    return {};
}

// Saves a default file, then tries a 412Za-P save under a 100-byte size limit. The message must
// say so, the old bytes must stay, and no other file may be left in the folder.
TEST(VehicleFileSave, ThatFailsMidWriteLeavesTheOldFileWholeAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pojazd.json"));
    SheetValues old(',');
    saveVehicleFile(path, old, TestPageValues{}, ',');
    const QByteArray oldBytes = readAll(path);

    SheetValues changed(',');
    applyPreset(*findPreset("412Za-P"), changed, ',');
    std::string message;
    {
        // The limit holds only within this block; the second save below runs without it.
        const FileSizeLimit limit(100);  // far less than a vehicle file
        message = saveError(path, changed);
    }
    EXPECT_EQ(message, "Nie można zapisać pliku „" + path.toStdString() +
                           "”: plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku); "
                           "dotychczasowy plik pozostał bez zmian");
    EXPECT_EQ(readAll(path), oldBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pojazd.json")})
        << "no temporary file is left behind";
    // Without the limit the same save goes through.
    EXPECT_EQ(saveError(path, changed), "");
    // The file was saved with no name, so the document carries "pojazd", the file's own name.
    EXPECT_EQ(readVehicleFile(path), documentOf(changed, TestPageValues{}, ',', "pojazd"));
}

// Two failures: a path whose parent is a regular file, and a target that is itself a folder. The
// folder must still be there afterwards.
TEST(VehicleFileSave, IntoAFolderThatCannotBeMadeSaysSo) {
    QTemporaryDir dir;
    // The folder's place is taken by a regular file.
    writeAll(dir.filePath(QStringLiteral("flota")), "x");
    const std::string folder = dir.filePath(QStringLiteral("flota")).toStdString();
    EXPECT_EQ(
        saveError(dir.filePath(QStringLiteral("flota/pojazd.json")), SheetValues(',')),
        "Nie można zapisać pliku „" + folder + "/pojazd.json”: „" + folder + "” nie jest folderem");
    // A folder in the file's place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pojazd.json")));
    EXPECT_EQ(saveError(dir.filePath(QStringLiteral("pojazd.json")), SheetValues(',')),
              "Nie można zapisać pliku „" +
                  dir.filePath(QStringLiteral("pojazd.json")).toStdString() +
                  "”: to jest folder, nie plik");
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("pojazd.json"))).isDir());
}

// Two texts of 700 KiB and 650 KiB make a file over the 1 MB reading limit. The save refuses it
// and the old file keeps its bytes.
TEST(VehicleFileSave, RefusesAVehicleTheReaderWouldRefuseAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pojazd.json"));
    saveVehicleFile(path, SheetValues(','), TestPageValues{}, ',');
    const QByteArray oldBytes = readAll(path);
    // Long texts in two fields: 1.3 MB of file, more than a file may hold.
    SheetValues sheet(',');
    sheet.setText(SheetField::Lever, std::string(700 * 1024, '1'));
    sheet.setText(SheetField::Pawl, std::string(650 * 1024, '0'));
    EXPECT_EQ(saveError(path, sheet),
              "Nie można zapisać pliku „" + path.toStdString() +
                  "”: plik miałby 1,3 MB, więcej niż 1 MB, największy rozmiar pliku, jaki "
                  "program odczytuje; dotychczasowy plik pozostał bez zmian");
    EXPECT_EQ(readAll(path), oldBytes);
    // Just under the limit it is written, and reads back as it was.
    sheet.setText(SheetField::Pawl, "0");
    EXPECT_EQ(saveError(path, sheet), "");
    // The expected document is named "pojazd", after the file.
    EXPECT_EQ(readVehicleFile(path), documentOf(sheet, TestPageValues{}, ',', "pojazd"));
}

// --- The separator of the file ---------------------------------------------------

struct SeparatorCase {
    const char* name;
    SheetField field;
    const char* typed;
    char typedUnder;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
    *os << c.name;
}

class FileUnderTheOtherSeparator : public testing::TestWithParam<SeparatorCase> {};

// A text that does not convert where it was typed does not convert where
// the file is read either: the figures are those of the vehicle as typed.
TEST_P(FileUnderTheOtherSeparator, MeansTheVehicleThatWasTyped) {
    // Types a text under one separator, saves it, and loads it under the other. The figures, and
    // which field failed if any, must match the typed vehicle. Saving again under the other
    // separator and reloading under the first must give back the typed text.
    const SeparatorCase& c = GetParam();
    // The other of the two separators: ',' gives '.' and '.' gives ','.
    const char other = c.typedUnder == ',' ? '.' : ',';
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pojazd.json"));
    RecalculatingSheet typed(c.typedUnder);
    typed.setText(c.field, c.typed);
    saveVehicleFile(path, typed, TestPageValues{}, c.typedUnder);

    RecalculatingSheet loaded(other);
    TestPageValues page;
    loadVehicleFile(path, loaded, page, other);
    const StaticResult& there = loaded.recalculate();
    const StaticResult& here = typed.recalculate();
    EXPECT_EQ(there.forceKn, here.forceKn);
    EXPECT_EQ(there.ratioPercent, here.ratioPercent);
    // ASSERT, so failure-> below is dereferenced only when both results have a failure.
    ASSERT_EQ(there.failure.has_value(), here.failure.has_value());
    if (here.failure) {
        EXPECT_EQ(there.failure->field, here.failure->field);
    }
    // Saved again where it was read, it reads back as typed.
    saveVehicleFile(path, loaded, page, other);
    SheetValues back(c.typedUnder);
    loadVehicleFile(path, back, page, c.typedUnder);
    EXPECT_EQ(back.text(c.field), c.typed);
}

// "9.5" under ',' is not a number, so it is kept as-typed and loads as "9,5" under '.', still not
// a number, so both sides fail on the pressure. "4,5" under ',' is a number and becomes "4.5"
// under '.', so both give the same figures.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfText, FileUnderTheOtherSeparator,
    testing::Values(SeparatorCase{"point_under_comma", SheetField::Pressure, "9.5", ','},
                    SeparatorCase{"thousands_comma_under_point", SheetField::RiggingRatio, "1,500",
                                  '.'},
                    SeparatorCase{"number_under_comma", SheetField::Pressure, "4,5", ','},
                    SeparatorCase{"number_under_point", SheetField::Mass, "60.5", '.'},
                    SeparatorCase{"not_a_number_either_way", SheetField::Diameter, "16\"", ','}),
    [](const testing::TestParamInfo<SeparatorCase>& info) { return std::string(info.param.name); });

// A file with no "decimal-separator" record reads its as-typed texts unchanged under either
// separator: "3.8" stays "3.8" even under ','. Written back, it gives the same bytes, still
// without the record.
TEST(VehicleFileLoad, AFileWithoutTheSeparatorRecordReadsItsTextsAsTheyAre) {
    QByteArray bytes = vehicleFileBytes(documentOf(SheetValues(','), TestPageValues{}, ','));
    // ASSERT guards the replace: if the layout changed, replace would silently do nothing and the
    // test would prove nothing.
    ASSERT_TRUE(bytes.contains("    \"decimal-separator\": \",\",\n"));
    bytes.replace("    \"decimal-separator\": \",\",\n", "");
    // The default pressure "3.8" is made as-typed, so the swap rule would show up if it were
    // applied.
    bytes.replace("\"pressure\": \"3.8\"", "\"pressure\": {\"as-typed\": \"3.8\"}");
    const VehicleDocument document = parseVehicleFile(bytes, QStringLiteral("stary.json"));
    EXPECT_FALSE(document.decimalSeparator.has_value());
    EXPECT_EQ(sheetContentsOf(document, '.').texts[static_cast<int>(SheetField::Pressure)], "3.8");
    EXPECT_EQ(sheetContentsOf(document, ',').texts[static_cast<int>(SheetField::Pressure)], "3.8");
    EXPECT_EQ(vehicleFileBytes(document), bytes) << "written back without a record";
}

// --- The brake assessment's conditions ------------------------------------------

TEST(VehicleFileAssessment, KeepsConditionsOtherThanTheDefaultsForEitherSeparator) {
    // Starts from the defaults for ',' and changes the speeds, the permitted speed, the gradient,
    // the adhesion limit and the curve.
    ConditionTexts conditions = defaultConditionTexts(',');
    conditions.speedsKmh = {100, 140};
    conditions.permittedSpeed = "160";
    conditions.gradient = "-12,5";
    conditions.adhesionLimit = "0,16";
    conditions.curve = LambdaCurve::Train;
    VehicleDocument document = documentOf(SheetValues(','), TestPageValues{}, ',', "pojazd");
    const QByteArray plain = vehicleFileBytes(document);
    // The conditions are stored in the "assessment" object, the gradient and adhesion limit with a
    // point: "-12,5" becomes "-12.5".
    setAssessmentConditions(document, conditions, ',');
    const QByteArray bytes = vehicleFileBytes(document);
    EXPECT_TRUE(
        bytes.contains("\"assessment\": {\n        \"speeds\": [100, 140],\n"
                       "        \"max-speed\": \"160\",\n        \"gradient\": "
                       "\"-12.5\",\n        \"adhesion-limit\": \"0.16\",\n"
                       "        \"curve\": \"train\"\n    }"))
        << bytes.toStdString();

    const VehicleDocument read = parseVehicleFile(bytes, QStringLiteral("pojazd.json"));
    // Read under ',' the conditions come back as set. Under '.' only the two decimal texts change;
    // the speeds and "160" stay the same.
    EXPECT_EQ(assessmentConditionsOf(read, ','), conditions);
    ConditionTexts underPoint = conditions;
    underPoint.gradient = "-12.5";
    underPoint.adhesionLimit = "0.16";
    EXPECT_EQ(assessmentConditionsOf(read, '.'), underPoint);

    // The defaults are not kept: the file stays as that of a vehicle never
    // assessed otherwise, and such a file reads as the defaults.
    setAssessmentConditions(document, defaultConditionTexts(','), ',');
    // Setting the defaults removes the whole section, leaving the bytes of the plain file.
    EXPECT_EQ(vehicleFileBytes(document), plain);
    EXPECT_EQ(assessmentConditionsOf(parseVehicleFile(plain, QStringLiteral("pojazd.json")), '.'),
              defaultConditionTexts('.'));
}

// --- Writing a sheet into a document that holds more ---------------------------

// A vehicle file that holds more than the sheet: a name other than the
// file's, the assessment's conditions, and keys the program does not know,
// at the top and inside the sheet.
constexpr const char* kKeptFile = R"({
    "format": "welkor-vehicle",
    "version": 1,
    "decimal-separator": ",",
    "name": "412Za nr 7 po naprawie",
    "depot": {"city": "Poznań", "tracks": [1, 2]},
    "sheet": {
        "mass": "21",
        "own-mass": "20",
        "rotating-mass": "105",
        "cylinders": "1",
        "diameter": {"as-typed": "16\""},
        "pressure": "3.9",
        "axles": "4",
        "lever": "0.43",
        "rigging-ratio": "3.43",
        "efficiency": "0.9",
        "blocks-per-axle": "4",
        "spring": "2.7",
        "adjuster": "2",
        "pawl": "0",
        "bearings": "rolling",
        "material": "P10Bg",
        "r-mode": false,
        "note": "klocki wymienione"
    },
    "test": {
        "speed": "100",
        "sweep": false,
        "clear": true
    },
    "assessment": {
        "speeds": [100, 120],
        "max-speed": "120",
        "gradient": "-12.5",
        "adhesion-limit": "0.15",
        "curve": "single"
    },
    "history": [1999, 2021]
}
)";

// A file laid out by hand, without the separator record.
constexpr const char* kHandWrittenFile = R"({"version": 1, "format": "welkor-vehicle",
  "sheet": {"mass": "80", "own-mass": "20", "rotating-mass": "105", "cylinders": "1",
            "diameter": {"as-typed": "16\""}, "pressure": "3.8", "axles": "4",
            "lever": "0.43", "rigging-ratio": "3.43", "efficiency": "0.9",
            "blocks-per-axle": "4", "spring": "2.7", "adjuster": "2", "pawl": "0",
            "bearings": "plain", "material": "P10Bgu", "r-mode": true},
  "test": {"speed": "120", "sweep": true, "clear": false},
  "name": "ręcznie"}
)";

struct KeptCase {
    const char* name;
    const char* file;
    char separator;  // in force while the sheet is edited
    // What the window's user changes after opening the file.
    std::function<void(SheetValues&, TestPageValues&, ConditionTexts&)> edit;
    // The file's bytes after the save: these texts replaced, all else kept.
    std::vector<std::pair<std::string, std::string>> replaced;
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetWrittenIntoAFile : public testing::TestWithParam<KeptCase> {};

// Parses the file, applies it to a sheet, and takes its test page and conditions. It then applies
// the case's edit, builds a new document and writes it into the file. The expected bytes are the
// original with each pair replaced once, at its first occurrence.
TEST_P(SheetWrittenIntoAFile, ChangesWhatWasChangedAndKeepsEveryOtherByte) {
    const KeptCase& c = GetParam();
    const char s = c.separator;
    const VehicleFile file{QStringLiteral("pojazd.json"),
                           parseVehicleFile(c.file, QStringLiteral("pojazd.json")), c.file};
    SheetValues sheet(s);
    applyDocument(file.document, sheet, s);
    TestPageValues page = testPageOf(file.document, s);
    ConditionTexts conditions = assessmentConditionsOf(file.document, s);
    if (c.edit) {
        c.edit(sheet, page, conditions);
    }
    VehicleDocument written = documentOf(sheet, page, s);
    setAssessmentConditions(written, conditions, s);

    const VehicleFile saved = withSheetWritten(file, written, s, true);
    std::string expected = c.file;
    for (const auto& [from, to] : c.replaced) {
        // Each "from" must occur, so a mistyped case fails instead of silently expecting the bytes
        // unchanged.
        ASSERT_NE(expected.find(from), std::string::npos) << from;
        expected.replace(expected.find(from), from.size(), to);
    }
    EXPECT_EQ(saved.bytes.toStdString(), expected);
    // The saved document must equal what its own bytes parse to.
    EXPECT_EQ(parseVehicleFile(saved.bytes, QStringLiteral("pojazd.json")), saved.document);
    // Read back, the file gives what was typed.
    SheetValues back(s);
    applyDocument(saved.document, back, s);
    EXPECT_EQ(textsOf(back), textsOf(sheet));
    EXPECT_EQ(assessmentConditionsOf(saved.document, s), conditions);
}

INSTANTIATE_TEST_SUITE_P(
    EachPart, SheetWrittenIntoAFile,
    testing::Values(
        KeptCase{"unchanged", kKeptFile, ',', {}, {}},
        KeptCase{"unchanged_under_the_other_separator", kKeptFile, '.', {}, {}},
        KeptCase{"unchanged_as_laid_out_by_hand", kHandWrittenFile, ',', {}, {}},
        KeptCase{"a_field",
                 kKeptFile,
                 ',',
                 [](SheetValues& sheet, TestPageValues&, ConditionTexts&) {
                     // "50,5" under ',' is a number, so the file stores "50.5".
                     sheet.setText(SheetField::Mass, "50,5");
                 },
                 {{"\"mass\": \"21\"", "\"mass\": \"50.5\""}}},
        KeptCase{"a_list_and_r",
                 kKeptFile,
                 ',',
                 [](SheetValues& sheet, TestPageValues&, ConditionTexts&) {
                     // Index 1 is stored as "plain", replacing "rolling".
                     sheet.setBearingIndex(1);
                     sheet.setRMode(true);
                 },
                 {{"\"rolling\"", "\"plain\""}, {"\"r-mode\": false", "\"r-mode\": true"}}},
        KeptCase{"the_test_page",
                 kKeptFile,
                 ',',
                 [](SheetValues&, TestPageValues& page, ConditionTexts&) { page.speed = "120"; },
                 {{"\"speed\": \"100\"", "\"speed\": \"120\""}}},
        // Typed under ".", stored as the file stores its texts (under ",").
        KeptCase{"a_text_under_the_other_separator",
                 kKeptFile,
                 '.',
                 [](SheetValues& sheet, TestPageValues&, ConditionTexts&) {
                     // Under '.' the text "4,5" is not a number, so it is kept as-typed. Because
                     // the file's record is ',', it is stored with the two signs swapped, as
                     // "4.5".
                     sheet.setText(SheetField::Pressure, "4,5");
                 },
                 {{"\"pressure\": \"3.9\"", "\"pressure\": {\"as-typed\": \"4.5\"}"}}},
        KeptCase{"the_conditions",
                 kKeptFile,
                 ',',
                 [](SheetValues&, TestPageValues&, ConditionTexts& conditions) {
                     // Only the gradient changes; the rest of the section keeps its bytes.
                     conditions.gradient = "-5";
                 },
                 {{"\"gradient\": \"-12.5\"", "\"gradient\": \"-5\""}}},
        // The train is kept after the keys of a file written before it,
        // and taken out again when it is the default train once more.
        KeptCase{"the_train",
                 kKeptFile,
                 ',',
                 [](SheetValues&, TestPageValues&, ConditionTexts& conditions) {
                     // "650,5" is stored as "650.5". The case expects both new keys after "curve".
                     conditions.trainLength = "650,5";
                     conditions.category = TrainCategory::Freight;
                 },
                 {{"\"curve\": \"single\"\n",
                   "\"curve\": \"single\",\n        \"train-length\": \"650.5\",\n"
                   "        \"category\": \"freight\"\n"}}},
        KeptCase{"the_conditions_back_to_the_defaults",
                 kKeptFile,
                 ',',
                 [](SheetValues&, TestPageValues&, ConditionTexts& conditions) {
                     // Back to the defaults, the whole "assessment" block and its line disappear,
                     // while the unknown keys around it stay.
                     conditions = defaultConditionTexts(',');
                 },
                 {{R"(    "assessment": {
        "speeds": [100, 120],
        "max-speed": "120",
        "gradient": "-12.5",
        "adhesion-limit": "0.15",
        "curve": "single"
    },
)",
                   ""}}},
        KeptCase{"a_field_of_a_file_laid_out_by_hand",
                 kHandWrittenFile,
                 ',',
                 [](SheetValues& sheet, TestPageValues&, ConditionTexts&) {
                     // The expected bytes show the sheet, whose mass changed, laid out with
                     // four-space indentation. The unchanged "test" object keeps its one-line
                     // layout, the file's own key order is kept, and no separator record is added.
                     sheet.setText(SheetField::Mass, "50");
                 },
                 {{R"({"version": 1, "format": "welkor-vehicle",
  "sheet": {"mass": "80", "own-mass": "20", "rotating-mass": "105", "cylinders": "1",
            "diameter": {"as-typed": "16\""}, "pressure": "3.8", "axles": "4",
            "lever": "0.43", "rigging-ratio": "3.43", "efficiency": "0.9",
            "blocks-per-axle": "4", "spring": "2.7", "adjuster": "2", "pawl": "0",
            "bearings": "plain", "material": "P10Bgu", "r-mode": true},
  "test": {"speed": "120", "sweep": true, "clear": false},
  "name": "ręcznie"})",
                   R"({
    "version": 1,
    "format": "welkor-vehicle",
    "sheet": {
        "mass": "50",
        "own-mass": "20",
        "rotating-mass": "105",
        "cylinders": "1",
        "diameter": {"as-typed": "16\""},
        "pressure": "3.8",
        "axles": "4",
        "lever": "0.43",
        "rigging-ratio": "3.43",
        "efficiency": "0.9",
        "blocks-per-axle": "4",
        "spring": "2.7",
        "adjuster": "2",
        "pawl": "0",
        "bearings": "plain",
        "material": "P10Bgu",
        "r-mode": true
    },
    "test": {"speed": "120", "sweep": true, "clear": false},
    "name": "ręcznie"
})"}}}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// --write-sheet: where the sheet goes, and what else the file then holds.
struct TargetCase {
    const char* name;
    // What is at the target before (none: nothing), and whether the target
    // is the file the sheet was read from.
    std::optional<std::string> before;
    bool startFile;
    std::string nameAfter;  // the vehicle's name the target then holds
    bool keepsConditions;
    std::string error;  // what the failure says after the target's name
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetWrittenByTheTool : public testing::TestWithParam<TargetCase> {};

// start.json holds kKeptFile. The target is either that file or cel.json, optionally holding the
// case's content first. The sheet is loaded from start, its mass set to "50", and saved with
// &startedFrom. A failure must leave the target's bytes as they were; a success must give the
// case's name and conditions.
TEST_P(SheetWrittenByTheTool, KeepsTheDocumentOfTheFileItGoesIntoOrCameFrom) {
    const TargetCase& c = GetParam();
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("start.json"));
    writeAll(start, kKeptFile);
    const QString target = c.startFile ? start : dir.filePath(QStringLiteral("cel.json"));
    if (c.before) {
        writeAll(target, QByteArray::fromStdString(*c.before));
    }
    // Read only when something is there; a missing target counts as empty.
    const QByteArray targetBefore = c.before || c.startFile ? readAll(target) : QByteArray();
    SheetValues sheet(',');
    TestPageValues page;
    const VehicleFile startedFrom = loadVehicleFile(start, sheet, page, ',');
    sheet.setText(SheetField::Mass, "50");

    try {
        saveVehicleFile(target, sheet, page, ',', &startedFrom);
        EXPECT_EQ(c.error, "") << "the save went through";
    } catch (const VehicleFileError& e) {
        EXPECT_EQ(e.what(), "Nie można zapisać pliku „" + target.toStdString() + "”: " + c.error);
        EXPECT_EQ(readAll(target), targetBefore);
        // Returns so the success checks below are skipped after a refusal.
        return;
    }
    const VehicleDocument written = readVehicleFile(target);
    EXPECT_EQ(written.name, c.nameAfter);
    // Only the sheet contents are compared here; the name and conditions are checked on their own.
    EXPECT_EQ(sheetContentsOf(written, ','), sheetContentsOf(documentOf(sheet, page, ','), ','));
    EXPECT_EQ(assessmentConditionsOf(written, ','),
              c.keepsConditions ? assessmentConditionsOf(startedFrom.document, ',')
                                : defaultConditionTexts(','));
}

// The default sheet saved under the name "inny", with no assessment section.
std::string otherVehicle() {
    return vehicleFileBytes(documentOf(SheetValues(','), TestPageValues{}, ',', "inny"))
        .toStdString();
}

const std::string kNotAVehicle = "plik już istnieje i program nie odczytuje go jako pojazdu: ";
const std::string kKept = "; dotychczasowy plik pozostał bez zmian";

// An existing vehicle file keeps its own name, "inny", and does not take the start file's
// conditions, so it reads as the defaults. An empty file counts as a new one. Any other content is
// refused with the reader's own message and left unchanged.
INSTANTIATE_TEST_SUITE_P(
    EachTarget, SheetWrittenByTheTool,
    testing::Values(
        TargetCase{"the_file_it_came_from", std::nullopt, true, "412Za nr 7 po naprawie", true, ""},
        TargetCase{"a_new_file", std::nullopt, false, "412Za nr 7 po naprawie", true, ""},
        TargetCase{"an_empty_file", "", false, "412Za nr 7 po naprawie", true, ""},
        TargetCase{"another_vehicle_file", otherVehicle(), false, "inny", false, ""},
        TargetCase{"a_text", "notatki\n", false, "", false,
                   kNotAVehicle + "to nie jest poprawny JSON (błąd w bajcie 1)" + kKept},
        TargetCase{"another_kind_of_json", R"({"format": "mapa", "version": 1})", false, "", false,
                   kNotAVehicle + "to nie jest plik pojazdu Welkor (format „mapa”)" + kKept}),
    [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// With no start file, the name comes from the new file's name, "wagon".
TEST(VehicleFileSave, WithoutAFileToStartFromNamesTheVehicleAfterItsNewFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wagon.json"));
    saveVehicleFile(path, SheetValues(','), TestPageValues{}, ',');
    EXPECT_EQ(readAll(path),
              vehicleFileBytes(documentOf(SheetValues(','), TestPageValues{}, ',', "wagon")));
}

// Drops the folder and a final ".json" in any letter case. The dots inside, as in "wagon.v2",
// stay, and a name with no suffix is kept whole.
TEST(VehicleName, IsTheFileNameWithoutItsFolderAndJsonSuffix) {
    EXPECT_EQ(vehicleNameOfPath(QStringLiteral("/home/a/412Za.json")), QStringLiteral("412Za"));
    EXPECT_EQ(vehicleNameOfPath(QStringLiteral("wagon.v2.JSON")), QStringLiteral("wagon.v2"));
    EXPECT_EQ(vehicleNameOfPath(QStringLiteral("/tmp/wagon")), QStringLiteral("wagon"));
}

}  // namespace
}  // namespace welkor
