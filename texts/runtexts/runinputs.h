#pragma once
// The test page as a run takes it: the text of "Prędkość" read with the
// separator in force, its conversion error kept, so that the run raises it
// as it starts, as any error of the run.

#include <string>

#include "sheetnumbers.h"
#include "testrun.h"

namespace welkor {

// The inputs of a run: the sheet's numbers as converted (the window's and
// the tool's sheet hand them out) with the settings of the test page.
RunInputs readRunInputs(SheetNumbers sheet, const TestPage& page, char decimalSeparator);

// The start speed of a single stop from the text of "Prędkość"; throws the
// text's conversion error.
float startSpeedFromText(const std::string& kmhText, char decimalSeparator);

}  // namespace welkor
