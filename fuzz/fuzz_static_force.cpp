// The static calculation on any sheet: it never lets an error out; it gives
// either both results, readable numbers with the ratio highlighted exactly
// above 85 %, or the fallback texts.
//
// Input: see readSheetInput (options line, then the field texts).

#include <cstdint>
#include <exception>
#include <string>

#include "fuzzsupport.h"
#include "numberreader.h"
#include "staticbrakeforce.h"
#include "statictexts.h"

using namespace welkor;
using welkor::fuzzing::check;
using welkor::fuzzing::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::SheetInput in = fuzzing::readSheetInput(data, size, false);
    StaticResult result;
    try {
        result = computeStaticBrakeForce(readSheetNumbers(in.sheet, in.separator));
    } catch (const std::exception& e) {
        fail(std::string("the static calculation let an error out: ") + e.what());
    }
    const StaticTexts texts = staticTexts(result, in.separator);
    if (!result.highlight) {
        check(texts.force == "0" && texts.ratio == "0%",
              "fallback texts: " + texts.force + " / " + texts.ratio);
        return 0;
    }
    check(!texts.ratio.empty() && texts.ratio.back() == '%', "ratio without %: " + texts.ratio);
    Extended force = 0, ratio = 0;
    try {
        force = readNumber(texts.force, in.separator);
        ratio = readNumber(texts.ratio.substr(0, texts.ratio.size() - 1), in.separator);
    } catch (const ConversionError& e) {
        fail(std::string("a result does not read back: ") + e.what());
    }
    (void)force;
    // The text is rounded, the highlight decided on the exact ratio: a
    // highlighted ratio never reads below 85, a plain one never above.
    if (*result.highlight) {
        check(ratio >= kHighlightRatioPercent, "highlighted ratio " + texts.ratio);
    } else {
        check(ratio <= kHighlightRatioPercent, "plain ratio " + texts.ratio);
    }
    return 0;
}
