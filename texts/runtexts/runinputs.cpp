/*
 * Gathers a run's inputs: the sheet is moved in, the speed text is kept as a read result with its
 * error, and the page's two checkboxes are copied.
 */
#include "runinputs.h"

#include <utility>

#include "numberreader.h"

namespace welkor {

RunInputs readRunInputs(SheetNumbers sheet, const TestPage& page, char decimalSeparator) {
    RunInputs inputs;
    inputs.sheet = std::move(sheet);
    inputs.enteredKmh = readNumberResult(page.speedText(), decimalSeparator);
    inputs.sweep = page.sweepChecked();
    inputs.clear = page.clearChecked();
    return inputs;
}

float startSpeedFromText(const std::string& kmhText, char decimalSeparator) {
    // This reads with readNumber, so a bad text throws here and not when the run starts.
    return startSpeedOf(readNumber(kmhText, decimalSeparator));
}

}  // namespace welkor
