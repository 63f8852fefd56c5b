#pragma once
// Sheets of known vehicles: the 412Za wagon empty and loaded, and the 111A
// coach. A preset writes every input of the sheet in one fixed order and
// reads nothing first.

#include <array>
#include <optional>
#include <string>

#include "sheet.h"

namespace welkor {

// A field's preset entry: a fixed text, written unchanged whatever the
// locale, or a number, written in the general form with the locale's
// separator (so it always converts under the locale in force).
struct PresetText {
    const char* text;  // nullptr for a number
    double number;
};

struct Preset {
    const char* key;                                 // "412Za-P", "412Za-L", "111A"
    const char* caption;                             // the button's caption
    std::array<PresetText, kSheetFieldCount> texts;  // by SheetField
    Bearings bearings;
    BlockMaterial material;
    bool rMode;
};

const std::array<Preset, 3>& presets();
// The preset with this key, or nullptr.
const Preset* findPreset(const std::string& key);

// The text a preset entry writes.
std::string presetText(const PresetText& entry, char decimalSeparator);

// Everything a loader writes into a sheet: the fourteen texts (by
// SheetField), the two list indexes and the check box.
struct SheetContents {
    std::array<std::string, kSheetFieldCount> texts;
    int bearingIndex = 0;
    int materialIndex = 0;
    bool rMode = false;
    // The laws' texts and the position; none leaves the sheet's as they are.
    std::optional<LawTexts> laws;

    bool operator==(const SheetContents&) const = default;
};

// Writes the sheet in the preset order: Masa, Własna, Wirująca, Siłowniki,
// Średnica, Ciśnienie, Dźwignia, Przekładnia, Sprawność, Sprężyna,
// Nastawiacz, Zapadka, Łożyska, Materiał, Ilość osi, Klocki/oś, R, then the
// laws' texts where the contents hold them. Each text
// that differs from the field's current one is a change of that field.
// Every loader of a whole sheet (presets, vehicle files) writes through it.
void writeSheetInPresetOrder(const SheetContents& contents, EditableSheet& sheet);

// The texts of the preset with the separator, in the preset order.
void applyPreset(const Preset& preset, EditableSheet& sheet, char decimalSeparator);

}  // namespace welkor
