// Reading a number from any text: either the nearest finite extended value
// or the conversion error that carries the text, and nothing else.
//
// Input: the first byte chooses the decimal separator, the rest is the text.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzsupport.h"
#include "numberformat.h"
#include "numberreader.h"

using namespace welkor;
using welkor::fuzzing::check;

namespace {

// Reads the text; nullopt-like flag when it does not convert. Any error
// other than the conversion error of exactly this text is a finding.
bool read(const std::string& text, char separator, Extended& value) {
    try {
        value = readNumber(text, separator);
        return true;
    } catch (const ConversionError& e) {
        check(e.text() == text, "conversion error carries another text");
        // what() is a C string: a text with a NUL byte ends there. A long
        // text is quoted cut, with its length.
        const std::string message = quotedText(text, MessageLanguage::English, "'", "'") +
                                    " is not a valid floating point value";
        check(std::strcmp(e.what(), message.c_str()) == 0,
              "conversion error message: " + std::string(e.what()));
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Mostly the two separators of real regional settings, sometimes any
    // other character that is not part of the number grammar.
    char separator = (data[0] & 1) ? '.' : ',';
    if ((data[0] & 0x80) != 0) {
        const char c = static_cast<char>(data[0] & 0x7f);
        const bool grammar =
            (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || c == ' ';
        if (!grammar) {
            separator = c;
        }
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    Extended value = 0;
    if (!read(text, separator, value)) {
        return 0;
    }
    check(std::isfinite(value), "a text read as a non-finite value: " + text);

    // Spaces around the number change nothing.
    Extended padded = 0;
    check(read(" " + text + "  ", separator, padded) && padded == value,
          "spaces around the text change its value: " + text);

    // A sign in front of an unsigned number negates it.
    const char first = text.empty() ? '\0' : text[0];
    if ((first >= '0' && first <= '9') || first == separator) {
        Extended negated = 0;
        check(read("-" + text, separator, negated) && negated == -value,
              "a minus sign does not negate: " + text);
    }

    // The general form of the value reads back as a number, and at 15
    // digits writing what was read gives the same text again (a denormal
    // holds fewer than 15 digits, so it need not).
    const std::string general = formatGeneral(value, separator);
    Extended again = 0;
    check(read(general, separator, again), "the general form does not read back: " + general);
    check(!std::isnormal(again) || formatGeneral(again, separator) == general,
          "the general form does not come back: " + general + " -> " +
              formatGeneral(again, separator));
    return 0;
}
