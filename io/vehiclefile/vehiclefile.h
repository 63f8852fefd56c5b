#pragma once
// Vehicle files: the parameter sheet and the test page kept in a JSON file,
// for the window and the command-line tool alike.
//
// The file, UTF-8, pretty-printed, keys in this order:
//   {
//       "format": "welkor-vehicle",
//       "version": 1,
//       "decimal-separator": ",",         (in force when written; optional)
//       "name": "412Za",                  (optional, free text)
//       "sheet": {
//           "mass": "80", ... "pawl": "0",  (the fourteen fields)
//           "bearings": "rolling" | "plain",
//           "material": "P10Bg" | "P10Bgu" | "Karwatzki" | "parametric" | "table" | "constant",
//           "r-mode": false,
//           "position": "G",                  (the rest optional: written only
//           "g-fill-time": "24",               where it is not the default)
//           "law-coefficients": ["0.055", "200", "50", "150", "75"],
//           "law-table": {"as-typed": "0 0,32; 40 0,29"},
//           "law-force-table": {"as-typed": "10 1; 40 0,9"},
//           "constant-mu": "0.28"
//       },
//       "test": {"speed": "100", "sweep": false, "clear": true},
//       "assessment": {                    (optional: the brake assessment's
//           "speeds": [100, 120],           conditions, written when they are
//           "max-speed": "120",             not the defaults)
//           "gradient": "0",
//           "adhesion-limit": "0.15",
//           "curve": "single" | "train",
//           "train-length": "400",          (optional, as "max-speed")
//           "category": "passenger" | "freight"   (optional)
//       }
//   }
// A field is kept as the text the user typed, never as a JSON number: a
// double cannot hold every text's extended value, and the figures depend on
// it. A text that reads as a number under the separator in force is stored
// with "." as its separator ("3.8") and loads with the separator in force
// then, so the figures are the same under "," and ".". Any other text is
// stored as {"as-typed": "16\""}, and the file records the separator in
// force when it was written: a reader under another separator swaps the two
// in those texts, so that a text that did not convert ("9.5" typed under
// ",") does not convert there either ("9,5" under "."), and every file means
// the same vehicle everywhere. A file without the record (written before
// it) loads its texts exactly as they are. The force and the ratio are
// results and are not stored.
//
// A writer changes in a file only what it was asked to (VehicleFile): the
// name, the conditions and whatever else the file holds stay as they were.
//
// Reading refuses what would make the file mean something other than what
// it says: a key twice in one object, a number JSON cannot hold ("1e400"),
// a file larger than the writer would write.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "conditiontexts.h"
#include "fileerror.h"
#include "filereader.h"
#include "presets.h"
#include "sheet.h"
#include "testrun.h"

namespace welkor {

inline constexpr const char* kVehicleFileFormat = "welkor-vehicle";
inline constexpr int kVehicleFileVersion = 1;
// A larger file is refused before it is read, and is not written.
inline constexpr qint64 kVehicleFileMaxBytes = 1024 * 1024;
// For file dialogs.
inline constexpr const char* kVehicleFileFilter = "Pojazdy Welkor (*.json)";
inline constexpr const char* kVehicleFileSuffix = "json";

// A bad file or a failed save: the error of every file. what() is the
// whole Polish message, naming the file (and the key, where there is one):
// „pojazd.json”: pole „mass” musi być tekstem.
using VehicleFileError = FileError;

// A field text as the file keeps it, independent of the separator.
struct StoredText {
    std::string text;  // with "." for a number, else as typed
    bool number = false;

    // The text as stored from a field text under the separator in force.
    static StoredText fromField(const std::string& fieldText, char decimalSeparator);
    // The field text to write under the separator in force. An as-typed
    // text written under another recorded separator has the two swapped.
    std::string fieldText(char decimalSeparator,
                          std::optional<char> recordedSeparator = std::nullopt) const;

    bool operator==(const StoredText&) const = default;
};

// The conditions of the brake assessment as a file keeps them: the curve
// speeds chosen (none: every one up to the permitted speed), the three
// numbers as the sheet's fields are kept, the curve.
struct StoredConditions {
    std::vector<int> speedsKmh;
    StoredText permittedSpeed;
    StoredText gradient;
    StoredText adhesionLimit;
    LambdaCurve curve = LambdaCurve::SingleVehicle;
    // The train's length and category; none in a file without the key (the
    // defaults), and written only when they are not the defaults, so that
    // a file written before them keeps its bytes.
    std::optional<StoredText> trainLength;
    std::optional<TrainCategory> category;

    bool operator==(const StoredConditions&) const = default;
};

// The laws' texts and the position as a file keeps them: each only where it
// is not the default (none), so that the file of a P10 vehicle in P stays
// as it was written before the laws.
struct StoredLaws {
    BrakePosition position = BrakePosition::P;
    std::optional<StoredText> gFillTime;
    std::optional<std::array<StoredText, 5>> coefficients;
    std::optional<StoredText> speedTable;
    std::optional<StoredText> forceTable;
    std::optional<StoredText> constantMu;

    bool operator==(const StoredLaws&) const = default;
};

// The whole content of a vehicle file.
struct VehicleDocument {
    // The separator in force when the file was written; none in a file
    // written before it was recorded.
    std::optional<char> decimalSeparator;
    std::string name;
    std::array<StoredText, kSheetFieldCount> fields;  // by SheetField
    Bearings bearings = Bearings::Rolling;
    BlockMaterial material = BlockMaterial::P10Bg;
    bool rMode = false;
    StoredLaws laws;
    StoredText speed;
    bool sweep = false;
    bool clear = true;
    // None in a file without the section: the default conditions.
    std::optional<StoredConditions> assessment;

    bool operator==(const VehicleDocument&) const = default;
};

// The file's key of a sheet field (SheetFieldInfo::key, as in welkor-cli's
// options without the dashes).
const char* vehicleFileKey(SheetField field);

// The document of a sheet and a test page as they stand. Throws
// VehicleFileError for a list index that no file word names.
VehicleDocument documentOf(const VehicleSheet& sheet, const TestPage& page, char decimalSeparator,
                           std::string name = {});

// What loading writes into the sheet and the test page.
SheetContents sheetContentsOf(const VehicleDocument& document, char decimalSeparator);
TestPageValues testPageOf(const VehicleDocument& document, char decimalSeparator);

// Writes the document's sheet in the preset order, each changed text a
// change of its field, as a preset button does. Cannot fail: the document
// was checked whole when it was read.
void applyDocument(const VehicleDocument& document, EditableSheet& sheet, char decimalSeparator);

// The file's bytes: pretty-printed, keys in the order above, a final newline.
QByteArray vehicleFileBytes(const VehicleDocument& document);

// Reads a file's bytes; `fileName` names the file in the messages. Checks
// everything (size, UTF-8, JSON, keys given once, format, version, the
// separator, every key and its type, the list words) before it returns;
// unknown extra keys are not read (a writer keeps them). A value quoted in a
// message is cut when it is long, with its length stated.
VehicleDocument parseVehicleFile(const QByteArray& bytes, const QString& fileName);

// Reads the file at the path, which names it in the messages (missing,
// unreadable, over 1 MB, not a file and the rest each a VehicleFileError).
// The window reads regular files only; the tool also pipes given on purpose.
VehicleDocument readVehicleFile(const QString& path, Pipes pipes = Pipes::Refused);

// A vehicle file as it was read or written: what it means, and its bytes,
// which a writer keeps wherever it was not asked to change them (the name,
// the conditions, keys and sections the program does not know, their order
// and layout, the separator record).
struct VehicleFile {
    QString path;  // as given
    VehicleDocument document;
    QByteArray bytes;
};

// Reads the file whole, as readVehicleFile does, and keeps its bytes.
VehicleFile readWholeVehicleFile(const QString& path, Pipes pipes = Pipes::Refused);

// The file with `written` (a document of the sheet as it stands, see
// documentOf) written into it: the sheet, the test page and, when
// `conditionsWritten`, the assessment's conditions each replace the file's
// own where they mean something else under the separator in force. Their
// texts are stored as the file stores its texts (under its separator
// record, or without one), so that what is kept still means what it meant;
// every other part stays byte for byte, and a file whose meaning does not
// change keeps all its bytes. `written`'s name is not used.
VehicleFile withSheetWritten(const VehicleFile& file, const VehicleDocument& written,
                             char decimalSeparator, bool conditionsWritten);

// A file not written before: the whole of `document`, name included.
VehicleFile newVehicleFile(const QString& path, const VehicleDocument& document);

// Writes the file's bytes whole or not at all (the old file stays as it
// was); bytes that the reader would refuse (over 1 MB) are not written. "-"
// writes to standard output.
void writeVehicleFile(const VehicleFile& file);

// For the command-line tool: reads the whole file first (a pipe given on
// purpose too), then writes the sheet (in the preset order) and the test
// page. A bad file changes nothing.
VehicleFile loadVehicleFile(const QString& path, EditableSheet& sheet, TestPageValues& page,
                            char decimalSeparator);
// Writes the sheet and the test page as they stand into the vehicle file at
// `path` (the tool's --write-sheet), keeping the rest of a document:
//  - onto the file the sheet was read from (`startedFrom`), its document as
//    read;
//  - onto another regular file, the vehicle file that is there; a file that
//    does not read as one is refused, not replaced (an empty one counts as
//    none);
//  - onto a new name, a device or standard output, the document the sheet
//    was read from; without one, a new document named after `path`.
// The assessment's conditions are the document's own.
void saveVehicleFile(const QString& path, const VehicleSheet& sheet, const TestPage& page,
                     char decimalSeparator, const VehicleFile* startedFrom = nullptr);

// The assessment's conditions the document keeps, their texts under the
// separator in force; the defaults when it keeps none.
ConditionTexts assessmentConditionsOf(const VehicleDocument& document, char decimalSeparator);
// Keeps the conditions in the document; conditions equal to the defaults
// are not kept, so that a file of a vehicle never assessed under other
// conditions stays as it was.
void setAssessmentConditions(VehicleDocument& document, const ConditionTexts& conditions,
                             char decimalSeparator);

// The file's name without its folder and without ".json": "412Za" for
// "/home/a/412Za.json"; "bez nazwy" for standard input ("-").
QString vehicleNameOfPath(const QString& path);

}  // namespace welkor
