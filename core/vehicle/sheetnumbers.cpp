/*
 * Converts a vehicle sheet's texts into the numbers a calculation reads. Each listed field is
 * converted once, and a text that fails keeps its error in place of a number. The diameter stays
 * as text and is used to look up the cylinder area. The friction law's part is read through
 * readLawNumbers, which a caller can also rerun over existing numbers with other law texts.
 */
#include "sheetnumbers.h"

#include "cylindertable.h"
#include "numberreader.h"

namespace welkor {

SheetNumbers readSheetNumbers(const VehicleSheet& sheet, char decimalSeparator) {
    SheetNumbers numbers;
    for (const SheetFieldInfo& info : sheetFields()) {
        numbers.fields[static_cast<std::size_t>(info.field)] =
            readNumberResult(sheet.text(info.field), decimalSeparator);
    }
    numbers.diameterText = sheet.text(SheetField::Diameter);
    numbers.cylinderAreaDm2 = CylinderArea(numbers.diameterText);
    numbers.bearingIndex = sheet.bearingIndex();
    numbers.rMode = sheet.rMode();
    // Overwrites the material index, law, position and filling time, so it must run after the
    // fields above.
    readLawNumbers(numbers, sheet.materialIndex(), sheet.lawTexts(), decimalSeparator);
    return numbers;
}

void readLawNumbers(SheetNumbers& numbers, int materialIndex, const LawTexts& laws,
                    char decimalSeparator) {
    numbers.materialIndex = materialIndex;
    numbers.law = readFrictionLaw(materialIndex, laws, decimalSeparator);
    numbers.position = laws.position;
    // In P the filling time is not read: it keeps the default's number.
    numbers.gFillTimeS = laws.position == BrakePosition::G ? readGFillTime(laws, decimalSeparator)
                                                           : SheetNumbers{}.gFillTimeS;
}

}  // namespace welkor
