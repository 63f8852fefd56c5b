/*
 * Holds the one table of sheet fields, with each field's key, label and default text, and builds
 * the default sheet from it. writeDefaultSheet pushes those defaults into any EditableSheet, while
 * SheetValues keeps them as plain texts. Both find a field by its enum value, so the table's order
 * must follow SheetField's.
 */
#include "sheet.h"

#include "numberformat.h"

namespace welkor {

const std::array<SheetFieldInfo, kSheetFieldCount>& sheetFields() {
    // Row i must describe the field whose enum value is i, because sheetFieldInfo indexes this
    // array by the cast enum. The defaults here are written with ',' and passed through
    // withDecimalSeparator in defaultFieldText.
    static const std::array<SheetFieldInfo, kSheetFieldCount> fields = {{
        {SheetField::Mass, "Edit1", "Masa", "80", true},
        {SheetField::OwnMass, "Edit13", "Własna", "20", false},
        {SheetField::RotatingMass, "Edit14", "Wirująca", "105", false},
        {SheetField::Cylinders, "Edit3", "Siłowniki", "1", true},
        {SheetField::Diameter, "Edit4", "Średnica", "16\"", true},
        {SheetField::Pressure, "Edit12", "Ciśnienie", "3,8", true},
        {SheetField::Axles, "Edit6", "Ilość osi", "4", true},
        {SheetField::Lever, "Edit17", "Dźwignia", "1,5", true},
        {SheetField::RiggingRatio, "Edit5", "Przekładnia", "12,00", true},
        {SheetField::Efficiency, "Edit9", "Sprawność", "0,9", true},
        {SheetField::BlocksPerAxle, "Edit7", "Klocki/oś", "4", true},
        {SheetField::Spring, "Edit11", "Sprężyna", "2,7", true},
        {SheetField::Adjuster, "Edit15", "Nastawiacz", "2,0", true},
        {SheetField::Pawl, "Edit10", "Zapadka", "0", false},
    }};
    return fields;
}

const SheetFieldInfo& sheetFieldInfo(SheetField field) {
    return sheetFields()[static_cast<std::size_t>(field)];
}

// Fields without a unit of their own (Lever, RiggingRatio, Efficiency, Pawl) break out of the
// switch and get a dash.
const char* sheetFieldUnit(SheetField field) {
    switch (field) {
        case SheetField::Mass:
        case SheetField::OwnMass:
            return "t";
        case SheetField::RotatingMass:
            return "%";
        case SheetField::Cylinders:
        case SheetField::Axles:
        case SheetField::BlocksPerAxle:
            return "szt.";
        case SheetField::Diameter:
            return "cal";
        case SheetField::Pressure:
            return "bar";
        case SheetField::Spring:
        case SheetField::Adjuster:
            return "kN";
        case SheetField::Lever:
        case SheetField::RiggingRatio:
        case SheetField::Efficiency:
        case SheetField::Pawl:
            break;
    }
    return "–";
}

std::string defaultFieldText(SheetField field, char decimalSeparator) {
    return withDecimalSeparator(sheetFieldInfo(field).defaultText, decimalSeparator);
}

// Texts go first, in table order, then the two lists and R mode; the defaults are rolling
// bearings, P10Bg blocks and R mode off.
void writeDefaultSheet(EditableSheet& sheet, char decimalSeparator) {
    for (const SheetFieldInfo& info : sheetFields()) {
        sheet.setText(info.field, defaultFieldText(info.field, decimalSeparator));
    }
    sheet.setBearingIndex(static_cast<int>(Bearings::Rolling));
    sheet.setMaterialIndex(static_cast<int>(BlockMaterial::P10Bg));
    sheet.setRMode(false);
}

// Starts as a full default sheet, so a field that is never set reads as its default text rather
// than as empty.
SheetValues::SheetValues(char decimalSeparator) {
    for (const SheetFieldInfo& info : sheetFields()) {
        texts_[static_cast<std::size_t>(info.field)] =
            defaultFieldText(info.field, decimalSeparator);
    }
}

std::string SheetValues::text(SheetField field) const {
    return texts_[static_cast<std::size_t>(field)];
}

void SheetValues::setText(SheetField field, const std::string& text) {
    texts_[static_cast<std::size_t>(field)] = text;
}

}  // namespace welkor
