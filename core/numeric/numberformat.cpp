#include "numberformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace welkor {

namespace {

constexpr int kExpansionDigits = 18;

// A finite value as sign, decimal digits d1 d2 ... and exponent: the value
// is d1.d2d3... x 10^exponent. Zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

Decimal expand(Extended value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0) {
        return d;
    }
    // "%.17Le" gives the correctly rounded 18-digit expansion.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", kExpansionDigits - 1, std::fabs(value));
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            d.digits += text[i];
        }
    }
    d.exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

// Keeps `kept` leading digits, rounding halves away from zero at the first
// digit dropped. With kept 0 the first digit alone decides between zero and
// one unit of the next higher place; below 0 the value rounds to zero.
// Trailing zeros of the result are removed.
Decimal roundTo(Decimal d, int kept) {
    if (d.isZero()) {
        return d;
    }
    if (kept < 0) {
        d.digits.clear();
        return d;
    }
    if (kept < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[kept] >= '5';
        d.digits.resize(kept);
        if (up) {
            int i = kept - 1;
            while (i >= 0 && d.digits[i] == '9') {
                d.digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.exponent;
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

char digitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string nonFinite(Extended value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string formatGeneral(Extended value, char decimalSeparator, int precision) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    precision = std::clamp(precision, 2, kExpansionDigits);
    const Decimal d = roundTo(expand(value), precision);
    if (d.isZero()) {
        return "0";
    }
    std::string out = d.negative ? "-" : "";
    const int digitCount = static_cast<int>(d.digits.size());
    if (d.exponent >= precision || d.exponent < -4) {
        out += d.digits[0];
        if (digitCount > 1) {
            out += decimalSeparator;
            out += d.digits.substr(1);
        }
        out += 'E';
        out += std::to_string(d.exponent);
        return out;
    }
    if (d.exponent < 0) {
        out += '0';
        out += decimalSeparator;
        out.append(-d.exponent - 1, '0');
        out += d.digits;
        return out;
    }
    for (int i = 0; i <= d.exponent; ++i) {
        out += digitAt(d, i);
    }
    if (digitCount > d.exponent + 1) {
        out += decimalSeparator;
        out += d.digits.substr(d.exponent + 1);
    }
    return out;
}

std::string formatFixed(Extended value, int precision, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    precision = std::clamp(precision, 2, kExpansionDigits);
    decimals = std::clamp(decimals, 0, kExpansionDigits);
    const Decimal exact = expand(value);
    // Significant digits down to the last decimal: those at 10^exponent ...
    // 10^-decimals.
    const int kept = exact.isZero() ? 0 : std::min(precision, exact.exponent + 1 + decimals);
    const Decimal d = roundTo(exact, kept);
    if (!d.isZero() && d.exponent + 1 > precision) {
        return formatGeneral(value, decimalSeparator, precision);
    }
    std::string out = d.negative && !d.isZero() ? "-" : "";
    if (d.isZero() || d.exponent < 0) {
        out += '0';
    } else {
        for (int i = 0; i <= d.exponent; ++i) {
            out += digitAt(d, i);
        }
    }
    if (decimals > 0) {
        out += decimalSeparator;
        for (int j = 1; j <= decimals; ++j) {
            out += d.isZero() ? '0' : digitAt(d, d.exponent + j);
        }
    }
    return out;
}

std::string withDecimalSeparator(std::string commaText, char decimalSeparator) {
    for (char& c : commaText) {
        if (c == ',') {
            c = decimalSeparator;
        }
    }
    return commaText;
}

}  // namespace welkor
