/*
 * Holds the field table and the plain-value sheet built on it. sheetFields is built once, in
 * enumeration order, and sheetFieldInfo indexes it by the enum value. The defaults,
 * writeDefaultSheet, the SheetValues constructor and sheetValuesOf all walk this table. Default
 * texts are stored with a comma and pass through withDecimalSeparator for the separator in force.
 */
#include "sheet.h"

#include "numberformat.h"

namespace welkor {

const std::array<SheetFieldInfo, kSheetFieldCount>& sheetFields() {
    // The rows must stay in enum order, because lookups index by the enum value rather than
    // searching the field column. Only OwnMass, RotatingMass and Pawl have recalculates false.
    static const std::array<SheetFieldInfo, kSheetFieldCount> fields = {{
        {SheetField::Mass, "Masa", "80", true, "mass", "t", "Masa pojazdu z ładunkiem",
         "vehicle mass"},
        {SheetField::OwnMass, "Własna", "20", false, "own-mass", "t", "Masa własna pojazdu (tara)",
         "tare (own mass)"},
        {SheetField::RotatingMass, "Wirująca", "105", false, "rotating-mass", "%",
         "Współczynnik mas wirujących w procentach masy własnej (100: brak dodatku)",
         "rotating-mass allowance, per cent of the tare; 100 adds none"},
        {SheetField::Cylinders, "Siłowniki", "1", true, "cylinders", "",
         "Liczba cylindrów hamulcowych", "number of brake cylinders"},
        {SheetField::Diameter, "Średnica", "16\"", true, "diameter", "cal",
         "Średnica cylindra hamulcowego w calach, z tabeli: 8\", 9\", 10\", 12\", 14\", 16\"",
         "brake cylinder diameter: 8\", 9\", 10\", 12\", 14\" or 16\""},
        {SheetField::Pressure, "Ciśnienie", "3,8", true, "pressure", "bar",
         "Najwyższe ciśnienie w cylindrze hamulcowym", "brake cylinder pressure limit"},
        {SheetField::Axles, "Ilość osi", "4", true, "axles", "", "Liczba osi pojazdu",
         "number of axles"},
        {SheetField::Lever, "Dźwignia", "1,5", true, "lever", "",
         "Dźwignia (nie wchodzi do obliczeń)", "lever (not used by the calculations)"},
        {SheetField::RiggingRatio, "Przekładnia", "12,00", true, "rigging-ratio", "",
         "Przełożenie dźwigni układu hamulcowego", "brake rigging ratio"},
        {SheetField::Efficiency, "Sprawność", "0,9", true, "efficiency", "",
         "Sprawność układu dźwigni jako ułamek (0,9 to 90 %)",
         "brake rigging efficiency as a fraction"},
        {SheetField::BlocksPerAxle, "Klocki/oś", "4", true, "blocks-per-axle", "",
         "Liczba klocków hamulcowych na oś", "brake blocks per axle"},
        {SheetField::Spring, "Sprężyna", "2,7", true, "spring", "kN",
         "Siła sprężyny powrotnej cylindra", "cylinder return spring force"},
        {SheetField::Adjuster, "Nastawiacz", "2,0", true, "adjuster", "kN", "Siła nastawiacza luzu",
         "slack adjuster force"},
        {SheetField::Pawl, "Zapadka", "0", false, "pawl", "", "Zapadka (nie wchodzi do obliczeń)",
         "pawl (not used by the calculations)"},
    }};
    return fields;
}

const SheetFieldInfo& sheetFieldInfo(SheetField field) {
    return sheetFields()[static_cast<std::size_t>(field)];
}

std::string defaultFieldText(SheetField field, char decimalSeparator) {
    return withDecimalSeparator(sheetFieldInfo(field).defaultText, decimalSeparator);
}

// Everything is written through the sheet's own setters. On a RecalculatingSheet, each changed
// default text of a recalculating field runs a calculation, while the lists, R and laws run none.
void writeDefaultSheet(EditableSheet& sheet, char decimalSeparator) {
    for (const SheetFieldInfo& info : sheetFields()) {
        sheet.setText(info.field, defaultFieldText(info.field, decimalSeparator));
    }
    // Rolling and P10Bg are both index 0, the first item of each list.
    sheet.setBearingIndex(static_cast<int>(Bearings::Rolling));
    sheet.setMaterialIndex(static_cast<int>(BlockMaterial::P10Bg));
    sheet.setRMode(false);
    sheet.setLawTexts(defaultLawTexts(decimalSeparator));
}

// Fills the array directly rather than through setText. Indexes start at 0 and R starts off, from
// the member initialisers.
SheetValues::SheetValues(char decimalSeparator) : laws_(defaultLawTexts(decimalSeparator)) {
    for (const SheetFieldInfo& info : sheetFields()) {
        texts_[static_cast<std::size_t>(info.field)] =
            defaultFieldText(info.field, decimalSeparator);
    }
}

// Returns a copy, so later writes do not change a text already read.
std::string SheetValues::text(SheetField field) const {
    return texts_[static_cast<std::size_t>(field)];
}

void SheetValues::setText(SheetField field, const std::string& text) {
    texts_[static_cast<std::size_t>(field)] = text;
}

SheetValues sheetValuesOf(const VehicleSheet& sheet) {
    // Starts from the comma defaults and then overwrites every member, so nothing of the defaults
    // survives.
    SheetValues values;
    for (const SheetFieldInfo& info : sheetFields()) {
        values.setText(info.field, sheet.text(info.field));
    }
    values.setBearingIndex(sheet.bearingIndex());
    values.setMaterialIndex(sheet.materialIndex());
    values.setRMode(sheet.rMode());
    // A source that holds no laws gives its default lawTexts, written with a comma.
    values.setLawTexts(sheet.lawTexts());
    return values;
}

}  // namespace welkor
