#include "numberreader.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace welkor {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// strtold in the "C" locale, whatever the process locale is: the reader has
// already replaced the user's separator by ".".
Extended parseCanonical(const std::string& canonical) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return strtold_l(canonical.c_str(), nullptr, cLocale);
}

}  // namespace

bool usableDecimalSeparator(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code > 0 && code < 0x80 && !isDigit(c) &&
           std::string_view("+-eE ").find(c) == std::string_view::npos;
}

Extended readNumber(std::string_view text, char decimalSeparator) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') {
        ++i;
    }
    // The number is rebuilt as "[-]digits.digits[e[-]digits]" for strtold.
    std::string canonical;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            canonical += '-';
        }
        ++i;
    }
    std::string mantissa;
    bool sawMantissa = false;
    while (i < n && isDigit(text[i])) {
        mantissa += text[i++];
        sawMantissa = true;
    }
    if (i < n && text[i] == decimalSeparator) {
        ++i;
        sawMantissa = true;
        mantissa += '.';
        while (i < n && isDigit(text[i])) {
            mantissa += text[i++];
        }
    }
    if (!sawMantissa) {
        throw ConversionError(text);
    }
    // "." or "5." alone are read by strtold as well, but a lone "." is not:
    // give it a digit.
    canonical += mantissa.front() == '.' ? "0" + mantissa : mantissa;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        std::string exponent = "e";
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponent += text[i++];
        }
        bool sawExponentDigit = false;
        while (i < n && isDigit(text[i])) {
            exponent += text[i++];
            sawExponentDigit = true;
        }
        // "1e" and "1e+" read as 1: an exponent without digits is zero.
        if (sawExponentDigit) {
            canonical += exponent;
        }
    }
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i != n) {
        throw ConversionError(text);
    }
    const Extended value = parseCanonical(canonical);
    if (std::isinf(value)) {
        throw ConversionError(text);
    }
    return value;
}

Result<Extended> readNumberResult(std::string_view text, char decimalSeparator) {
    try {
        return readNumber(text, decimalSeparator);
    } catch (const WelkorError& e) {
        return e;
    }
}

}  // namespace welkor
