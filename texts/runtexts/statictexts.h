#pragma once
// The static results as the result fields show them: "Nacisk" in kN and
// "N/Q" with "%", one decimal, written with the separator in force; after a
// failure the fallback "0" and "0%".

#include <string>

#include "staticbrakeforce.h"

namespace welkor {

struct StaticTexts {
    std::string force;  // for "Nacisk", kN
    std::string ratio;  // for "N/Q", with "%"
};
StaticTexts staticTexts(const StaticResult& result, char decimalSeparator);

// What the result fields hold at start-up: the results of the default sheet,
// "488,8" and "62,3%", written with the separator.
std::string initialForceText(char decimalSeparator);
std::string initialRatioText(char decimalSeparator);

}  // namespace welkor
