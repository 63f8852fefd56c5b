#pragma once
// The vehicle parameter sheet: fourteen input texts, two lists and the R-mode
// check box. The field texts are the only store of the vehicle data; every
// calculation converts the texts it needs at the moment it runs.

#include <array>
#include <string>
#include <string_view>

#include "frictionlaw.h"

namespace welkor {

// The input fields, named after their meaning.
enum class SheetField {
    Mass,           // "Masa": vehicle mass as loaded, t
    OwnMass,        // "Własna": tare, t
    RotatingMass,   // "Wirująca": rotating-mass factor, % of tare (100: none)
    Cylinders,      // "Siłowniki": brake cylinder count
    Diameter,       // "Średnica": cylinder diameter key, e.g. 16"
    Pressure,       // "Ciśnienie": cylinder pressure (limit), bar
    Axles,          // "Ilość osi": axle count
    Lever,          // "Dźwignia": read by no calculation
    RiggingRatio,   // "Przekładnia": lever transmission ratio
    Efficiency,     // "Sprawność": rigging efficiency as a fraction
    BlocksPerAxle,  // "Klocki/oś"
    Spring,         // "Sprężyna": cylinder return spring force, kN
    Adjuster,       // "Nastawiacz": slack adjuster force, kN
    Pawl,           // "Zapadka": read by no calculation
};

constexpr int kSheetFieldCount = 14;

struct SheetFieldInfo {
    SheetField field;
    const char* label;        // caption above the field
    const char* defaultText;  // with a comma; see defaultFieldText
    bool recalculates;        // a change of its text runs the static calculation
    const char* key;          // in vehicle files and command-line options, e.g. "own-mass"
    const char* unit;         // Polish unit, e.g. "t", "kN"; "" for a count or a ratio
    const char* meaning;      // what it is, in Polish, e.g. "Masa pojazdu z ładunkiem"
    const char* meaningEn;    // the same in English, for the command-line tool's help
};

// In the order of the enumeration.
const std::array<SheetFieldInfo, kSheetFieldCount>& sheetFields();
const SheetFieldInfo& sheetFieldInfo(SheetField field);

// A field's default text written with the separator in force ("3,8" under
// ",", "3.8" under "."), so that the default sheet converts in any locale as
// the presets' numbers do. Under "," it is the design text unchanged.
std::string defaultFieldText(SheetField field, char decimalSeparator);

// Items of the two lists; the index is what the calculations read.
enum class Bearings { Rolling = 0, Plain = 1 };  // "Toczne", "Ślizgowe"
// (BlockMaterial in frictionlaw.h)
inline constexpr std::array<const char*, 2> kBearingItems = {"Toczne", "Ślizgowe"};
inline constexpr std::array<const char*, 6> kMaterialItems = {
    "P10 Bg", "P10 Bgu", "Żeliwo (Karwatzki)", "Parametryczne (k1…k5)", "Tabela μ(V)", "Stałe μ"};

// An item of a list as files and command-line options name it, by index.
struct ChoiceInfo {
    const char* key;        // in vehicle files and options, e.g. "plain"
    const char* caption;    // the list's item, e.g. "Ślizgowe"
    const char* meaningEn;  // for the command-line tool's help
};
inline constexpr std::array<ChoiceInfo, 2> kBearingChoices = {{
    {"rolling", kBearingItems[0], "roller bearings"},
    {"plain", kBearingItems[1], "plain bearings"},
}};
inline constexpr std::array<ChoiceInfo, 6> kMaterialChoices = {{
    {"P10Bg", kMaterialItems[0], "P10 Bg blocks"},
    {"P10Bgu", kMaterialItems[1], "P10 Bgu blocks"},
    {"Karwatzki", kMaterialItems[2], "cast iron, Karwatzki's law"},
    {"parametric", kMaterialItems[3], "the law k1 (F+k2)/(F+k3) (V+k4)/(V+k5)"},
    {"table", kMaterialItems[4], "a table of friction against speed"},
    {"constant", kMaterialItems[5], "one friction coefficient"},
}};
inline constexpr std::array<ChoiceInfo, 2> kPositionChoices = {{
    {"P", kPositionItems[0], "position P, passenger"},
    {"G", kPositionItems[1], "position G, goods"},
}};

// What the calculations read of the sheet.
class VehicleSheet {
  public:
    virtual ~VehicleSheet() = default;
    virtual std::string text(SheetField field) const = 0;
    virtual int bearingIndex() const = 0;   // "Łożyska"
    virtual int materialIndex() const = 0;  // "Materiał"
    virtual bool rMode() const = 0;         // "R"
    // The laws' texts, "Nastawienie" and the G filling time. A sheet that
    // does not hold them has the defaults.
    virtual LawTexts lawTexts() const { return defaultLawTexts(','); }
};

// What a preset writes. Writing a text that differs from the current one is
// a change of that field (in the window it recalculates at once, inside the
// write); writing the same text changes nothing. Setting a list index or the
// check box raises nothing.
class EditableSheet : public VehicleSheet {
  public:
    virtual void setText(SheetField field, const std::string& text) = 0;
    virtual void setBearingIndex(int index) = 0;
    virtual void setMaterialIndex(int index) = 0;
    virtual void setRMode(bool on) = 0;
    // A sheet that does not hold the laws' texts keeps its defaults.
    virtual void setLawTexts(const LawTexts& texts) { (void)texts; }
};

// Writes the default sheet as a new window starts with it: every field's
// default text in the order of the enumeration (each changed text a change
// of that field), the first item of both lists, R off, and the laws'
// default texts.
void writeDefaultSheet(EditableSheet& sheet, char decimalSeparator);

// A sheet held as plain values, starting from the defaults written with the
// given separator: for tests and the command-line tool.
class SheetValues : public EditableSheet {
  public:
    explicit SheetValues(char decimalSeparator = ',');

    std::string text(SheetField field) const override;
    int bearingIndex() const override { return bearingIndex_; }
    int materialIndex() const override { return materialIndex_; }
    bool rMode() const override { return rMode_; }
    LawTexts lawTexts() const override { return laws_; }

    void setText(SheetField field, const std::string& text) override;
    void setBearingIndex(int index) override { bearingIndex_ = index; }
    void setMaterialIndex(int index) override { materialIndex_ = index; }
    void setRMode(bool on) override { rMode_ = on; }
    void setLawTexts(const LawTexts& texts) override { laws_ = texts; }

  private:
    std::array<std::string, kSheetFieldCount> texts_;
    int bearingIndex_ = 0;
    int materialIndex_ = 0;
    bool rMode_ = false;
    LawTexts laws_;
};

// A copy of a sheet as it stands, as plain values: what a run read, kept
// for a chart or a report made later.
SheetValues sheetValuesOf(const VehicleSheet& sheet);

}  // namespace welkor
