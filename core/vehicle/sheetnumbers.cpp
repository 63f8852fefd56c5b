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
    numbers.materialIndex = sheet.materialIndex();
    numbers.rMode = sheet.rMode();
    const LawTexts laws = sheet.lawTexts();
    numbers.law = readFrictionLaw(numbers.materialIndex, laws, decimalSeparator);
    numbers.position = laws.position;
    if (laws.position == BrakePosition::G) {
        numbers.gFillTimeS = readGFillTime(laws, decimalSeparator);
    }
    return numbers;
}

}  // namespace welkor
