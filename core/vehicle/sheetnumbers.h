#pragma once
// The sheet as a calculation reads it: every number field converted once,
// the cylinder area looked up, the two lists and the R mode. A field whose
// text does not convert keeps its conversion error, which the calculation
// raises at the moment it first needs that field, so every error keeps its
// text and its moment. After reading, nothing downstream needs the texts or
// the decimal separator.

#include <array>
#include <string>

#include "extended.h"
#include "frictionlaw.h"
#include "result.h"
#include "sheet.h"

namespace welkor {

struct SheetNumbers {
    // By SheetField; "Średnica" holds the error of its text, which is a
    // table key and never read as a number (see cylinderAreaDm2).
    std::array<Result<Extended>, kSheetFieldCount> fields;
    std::string diameterText;
    float cylinderAreaDm2 = 0;  // 0 when the diameter is not in the table
    int bearingIndex = 0;
    int materialIndex = 0;
    bool rMode = false;
    // The law of the material (nothing for the P10 formulas), the position
    // and, in G, the filling time; each with the error of its texts.
    Result<FrictionLaw> law = FrictionLaw{};
    BrakePosition position = BrakePosition::P;
    Result<Extended> gFillTimeS = Extended{24};

    // The field's number; throws its conversion error.
    Extended number(SheetField field) const {
        return fields[static_cast<std::size_t>(field)].value();
    }
    const Result<Extended>& reading(SheetField field) const {
        return fields[static_cast<std::size_t>(field)];
    }
    // Sets a field to a number, as a design search tries values without
    // writing texts.
    void setNumber(SheetField field, Extended value) {
        fields[static_cast<std::size_t>(field)] = value;
    }
};

SheetNumbers readSheetNumbers(const VehicleSheet& sheet, char decimalSeparator);
// The friction law's part of the numbers (the material, its law, the
// position and the filling time in G) read from its texts over the numbers
// of a sheet, as a law editor tries texts on the vehicle as it stands.
void readLawNumbers(SheetNumbers& numbers, int materialIndex, const LawTexts& laws,
                    char decimalSeparator);

}  // namespace welkor
