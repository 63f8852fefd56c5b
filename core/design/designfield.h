#pragma once
// The fields a design search varies (the sheet's fields and the law's
// constants, quantity.h), what values each takes and where it looks when it
// is given no bounds; and the one way to set a field's value in the sheet's
// numbers and to write a value as a field text.
//
// A value always goes into a calculation as a field text would: the text is
// written, read back with the number reader, and the read-back number is
// what the sheet holds. So a figure shown next to a text is the figure of
// that text, typed into the sheet.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extended.h"
#include "physicalrange.h"
#include "quantity.h"
#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {

enum class FieldValues : std::uint8_t {
    Continuous,    // any number
    WholeNumbers,  // counts: cylinders, axles, blocks per axle
    TableSizes,    // the cylinder diameter: a key of the cylinder table, in whole inches
};

// What values a field of the sheet takes.
FieldValues fieldValues(Quantity field);

// A field a solve can vary, with the range it searches when no bounds are
// given: wide enough for every vehicle the tool knows of, narrow enough
// that each figure stays computable across it on those vehicles (the
// friction of a block stays positive, see designfield.cpp). In the field's
// unit; the diameter in inches.
struct DesignField {
    Quantity field;
    FieldValues values;
    Extended low;
    Extended high;
};

// The values a field of the sheet can take on a real vehicle, where a margin
// study draws it, whatever bounds a solve is given and where the ends of a
// tolerance band must lie (in the field's unit; the diameter's are the
// table's sizes): masses, the pressure and the rigging ratio above 0, the
// efficiency above 0 and at most 1, the spring's and the adjuster's forces
// 0 or more, the rotating-mass factor 100 % or more (100: no rotating
// mass), counts 1 or more, the diameter 8" to 16"; k1, k3, k5 and the
// constant μ above 0, k2 and k4 0 or more (so that the parametric law has
// no pole and no negative μ at any force or speed), the filling time in G
// the range the sheet reads it in (kGFillTimeRangeS); a field no calculation
// reads takes any value.
PhysicalRange physicalRange(Quantity field);

// Przekładnia, Ciśnienie, Dźwignia, Sprawność, Klocki/oś, Siłowniki, Masa,
// Własna, Sprężyna, Nastawiacz, Średnica, k1 … k5, Stałe μ, Czas
// napełniania G.
const std::array<DesignField, 18>& designFields();
// The design field of `field`, or nullptr for a field without a range of
// its own.
const DesignField* findDesignField(Quantity field);

// A size of the cylinder table, with its diameter in inches.
struct TableSize {
    int inches;
    std::string_view key;  // e.g. 16"
    float areaDm2;
};
// The cylinder table's sizes from the smallest area to the largest.
const std::vector<TableSize>& tableSizesByArea();

// A value of a field as the sheet holds it after its text was typed in.
// The text is the diameter's key (whole inches and the inch mark), or any
// other field's value in the general form with up to 15 significant
// digits, as a preset writes numbers, with a decimal comma; written with
// any other decimal mark it reads back as the same number.
struct FieldValue {
    std::string text;
    Extended value = 0;  // the text read back; inches for the diameter
};
// The value's text and that text read back.
FieldValue fieldValueOf(Quantity field, Extended value);

// Sets the field in the sheet's numbers as typing the value's text would: a
// number field or a law's constant to the number read back, the diameter to
// the text and the area of that key (0 when the table has no such size).
void setFieldValue(SheetNumbers& sheet, Quantity field, const FieldValue& value);

}  // namespace welkor
