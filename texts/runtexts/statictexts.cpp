/*
 * Turns a static brake-force result into the two result field texts, or the fixed fallback pair
 * after a failure, and gives the start-up texts with the separator in force.
 */
#include "statictexts.h"

#include "numberformat.h"

namespace welkor {

StaticTexts staticTexts(const StaticResult& result, char decimalSeparator) {
    // A failure returns the fallback at once, whatever forceKn and ratioPercent hold.
    if (result.failure) {
        return {"0", "0%"};
    }
    return {formatFixed(result.forceKn, 5, 1, decimalSeparator),
            formatFixed(result.ratioPercent, 5, 1, decimalSeparator) + "%"};
}

std::string initialForceText(char decimalSeparator) {
    return withDecimalSeparator("488,8", decimalSeparator);
}

std::string initialRatioText(char decimalSeparator) {
    return withDecimalSeparator("62,3%", decimalSeparator);
}

}  // namespace welkor
