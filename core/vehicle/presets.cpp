/*
 * Holds the three vehicle presets and writes one into a sheet. applyPreset turns each entry into
 * its text with the separator in force, gathers the texts with the preset's list indexes and check
 * box into SheetContents, and passes them to writeSheetInPresetOrder. That writer is shared with
 * every whole-sheet loader. A preset leaves the laws empty, so the sheet keeps its own laws'
 * texts.
 */
#include "presets.h"

#include "numberformat.h"

namespace welkor {

namespace {

// A fixed text entry. Its number stays 0 and is never read, because presetText only formats the
// number when the text is null.
constexpr PresetText text(const char* t) {
    return {t, 0.0};
}
// A number entry. The null text makes presetText format the number with the separator in force.
constexpr PresetText number(double v) {
    return {nullptr, v};
}

// The text fields in the order a preset writes them; the lists come after
// Zapadka, the check box last.
constexpr std::array<SheetField, 12> kLeadingFields = {
    SheetField::Mass,      SheetField::OwnMass,      SheetField::RotatingMass,
    SheetField::Cylinders, SheetField::Diameter,     SheetField::Pressure,
    SheetField::Lever,     SheetField::RiggingRatio, SheetField::Efficiency,
    SheetField::Spring,    SheetField::Adjuster,     SheetField::Pawl,
};
// These two come after the lists. Together with the twelve leading fields they cover each of the
// fourteen SheetField values exactly once, so every text of the contents is written.
constexpr std::array<SheetField, 2> kTrailingFields = {SheetField::Axles,
                                                       SheetField::BlocksPerAxle};

// Entries by SheetField: Mass, OwnMass, RotatingMass, Cylinders, Diameter,
// Pressure, Axles, Lever, RiggingRatio, Efficiency, BlocksPerAxle, Spring,
// Adjuster, Pawl.
const std::array<Preset, 3> kPresets = {{
    {"412Za-P",
     "412Za — P",
     {text("21"), text("20"), text("105"), text("1"), text("16\""), number(3.9), text("4"),
      number(0.43), number(3.43), number(0.9), text("4"), number(2.7), number(2), text("0")},
     Bearings::Rolling,
     BlockMaterial::P10Bg,
     false},
    {"412Za-L",
     "412Za — Ł",
     {text("80"), text("20"), text("105"), text("1"), text("16\""), number(3.7), text("4"),
      number(1.5), number(12), number(0.9), text("4"), number(2.7), number(2), text("0")},
     Bearings::Rolling,
     BlockMaterial::P10Bg,
     false},
    {"111A",
     "111A",
     {text("39"), text("38"), text("105"), text("2"), text("14\""), number(3.9), text("4"),
      text("2"), text("8"), number(0.9), text("4"), number(2.7), number(2), text("0")},
     Bearings::Rolling,
     BlockMaterial::P10Bgu,
     true},
}};

}  // namespace

const std::array<Preset, 3>& presets() {
    return kPresets;
}

// Compares the whole key exactly. The search is linear over the three presets.
const Preset* findPreset(const std::string& key) {
    for (const Preset& preset : kPresets) {
        if (key == preset.key) {
            return &preset;
        }
    }
    return nullptr;
}

std::string presetText(const PresetText& entry, char decimalSeparator) {
    return entry.text != nullptr ? std::string(entry.text)
                                 : formatGeneral(entry.number, decimalSeparator);
}

// On a sheet that recalculates inside each write, this order decides which in-between sheets get
// calculated. For example, the material index is already set by the time the axle count is
// written.
void writeSheetInPresetOrder(const SheetContents& contents, EditableSheet& sheet) {
    const auto write = [&](SheetField field) {
        sheet.setText(field, contents.texts[static_cast<std::size_t>(field)]);
    };
    for (SheetField field : kLeadingFields) {
        write(field);
    }
    sheet.setBearingIndex(contents.bearingIndex);
    sheet.setMaterialIndex(contents.materialIndex);
    for (SheetField field : kTrailingFields) {
        write(field);
    }
    sheet.setRMode(contents.rMode);
    if (contents.laws) {
        sheet.setLawTexts(*contents.laws);
    }
}

void applyPreset(const Preset& preset, EditableSheet& sheet, char decimalSeparator) {
    SheetContents contents;
    // The preset's texts and the contents' texts are both laid out by SheetField, so the same
    // index pairs the same field.
    for (std::size_t i = 0; i < contents.texts.size(); ++i) {
        contents.texts[i] = presetText(preset.texts[i], decimalSeparator);
    }
    contents.bearingIndex = static_cast<int>(preset.bearings);
    contents.materialIndex = static_cast<int>(preset.material);
    contents.rMode = preset.rMode;
    writeSheetInPresetOrder(contents, sheet);
}

}  // namespace welkor
