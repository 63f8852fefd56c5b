#pragma once
// Vehicle files: the parameter sheet and the test page kept in a JSON file,
// for the window and the command-line tool alike.
//
// The file, UTF-8, pretty-printed, keys in this order:
//   {
//       "format": "welkor-vehicle",
//       "version": 1,
//       "name": "412Za",                  (optional, free text)
//       "sheet": {
//           "mass": "80", ... "pawl": "0",  (the fourteen fields)
//           "bearings": "rolling" | "plain",
//           "material": "P10Bg" | "P10Bgu",
//           "r-mode": false
//       },
//       "test": {"speed": "100", "sweep": false, "clear": true}
//   }
// A field is kept as the text the user typed, never as a JSON number: a
// double cannot hold every text's extended value, and the figures depend on
// it. A text that reads as a number under the separator in force is stored
// with "." as its separator ("3.8") and loads with the separator in force
// then, so the figures are the same under "," and ".". Any other text is
// stored as {"as-typed": "16\""} and loads back exactly as it was. The force
// and the ratio are results and are not stored.

#include <QByteArray>
#include <QString>

#include <array>
#include <string>

#include "errors.h"
#include "presets.h"
#include "sheet.h"
#include "testrun.h"

namespace welkor {

inline constexpr const char* kVehicleFileFormat = "welkor-vehicle";
inline constexpr int kVehicleFileVersion = 1;
// A larger file is refused before it is read.
inline constexpr qint64 kVehicleFileMaxBytes = 1024 * 1024;
// For file dialogs.
inline constexpr const char* kVehicleFileFilter = "Pojazdy Welkor (*.json)";
inline constexpr const char* kVehicleFileSuffix = "json";

// A bad file or a failed save. what() is the whole Polish message, naming
// the file (and the key, where there is one): „pojazd.json”: pole „mass”
// musi być tekstem.
class VehicleFileError : public WelkorError {
  public:
    using WelkorError::WelkorError;
};

// A field text as the file keeps it, independent of the separator.
struct StoredText {
    std::string text;  // with "." for a number, else as typed
    bool number = false;

    // The text as stored from a field text under the separator in force.
    static StoredText fromField(const std::string& fieldText, char decimalSeparator);
    // The field text to write under the separator in force.
    std::string fieldText(char decimalSeparator) const;

    bool operator==(const StoredText&) const = default;
};

// The whole content of a vehicle file.
struct VehicleDocument {
    std::string name;
    std::array<StoredText, kSheetFieldCount> fields;  // by SheetField
    Bearings bearings = Bearings::Rolling;
    BlockMaterial material = BlockMaterial::P10Bg;
    bool rMode = false;
    StoredText speed;
    bool sweep = false;
    bool clear = true;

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
// everything (size, UTF-8, JSON, format, version, every key and its type,
// the list words) before it returns; unknown extra keys are ignored.
VehicleDocument parseVehicleFile(const QByteArray& bytes, const QString& fileName);

// Reads the file at the path (missing, unreadable, over 1 MB and the rest
// each a VehicleFileError naming the file by its name).
VehicleDocument readVehicleFile(const QString& path);

// Writes the file through QSaveFile: the old file stays whole unless the new
// one was written completely.
void writeVehicleFile(const QString& path, const VehicleDocument& document);

// For the command-line tool: reads the whole file first, then writes the
// sheet (in the preset order) and the test page. A bad file changes nothing.
VehicleDocument loadVehicleFile(const QString& path, EditableSheet& sheet, TestPageValues& page,
                                char decimalSeparator);
// Writes the sheet and the test page as they stand; the name defaults to
// the file's base name.
void saveVehicleFile(const QString& path, const VehicleSheet& sheet, const TestPage& page,
                     char decimalSeparator, const std::string& name = {});

// The file's name without its folder and without ".json": "412Za" for
// "/home/a/412Za.json".
QString vehicleNameOfPath(const QString& path);

}  // namespace welkor
