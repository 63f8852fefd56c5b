// Writing numbers: the fixed form with any precision and decimals, and the
// general form, for any finite extended value. The text must read back with
// the same separator, have the promised shape, and lie within the rounding
// of the value.
//
// Input: separator byte, precision byte, decimals byte, then the value as a
// 64-bit significand, a 16-bit binary exponent and a sign.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "fuzzsupport.h"
#include "numberformat.h"
#include "numberreader.h"

using namespace welkor;
using welkor::fuzzing::check;

namespace {

// A value within half a unit of the largest extended value may round up to
// a text beyond the extended range (1.18973E4932 with two digits is
// "1,2E4932"), which then does not read back.
bool beyondExtendedRange(const std::string& text) {
    const std::size_t e = text.find('E');
    return e != std::string::npos &&
           std::atoi(text.c_str() + e + 1) >= std::numeric_limits<Extended>::max_exponent10;
}

std::optional<Extended> readBack(const std::string& text, char separator, const std::string& what) {
    try {
        return readNumber(text, separator);
    } catch (const ConversionError&) {
        if (!beyondExtendedRange(text)) {
            welkor::fuzzing::fail(what + " does not read back: " + text);
        }
        return std::nullopt;
    }
}

// The decimal exponent of a non-zero finite value: 10^e <= |v| < 10^(e+1).
int decimalExponent(Extended v) {
    const Extended a = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(a)));
    if (std::pow(10.0L, static_cast<Extended>(e + 1)) <= a) {
        ++e;
    } else if (std::pow(10.0L, static_cast<Extended>(e)) > a) {
        --e;
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 + 8 + 2) {
        return 0;
    }
    const char separator = (data[0] & 1) ? '.' : ',';
    const int precision = static_cast<std::int8_t>(data[1]) % 24;  // clamped to 2..18
    const int decimals = data[2] % 19;
    std::uint64_t significand = 0;
    std::memcpy(&significand, data + 3, 8);
    std::uint16_t exponentBits = 0;
    std::memcpy(&exponentBits, data + 11, 2);
    // Every finite extended value, denormals included: significand * 2^e.
    const int exponent = static_cast<int>(exponentBits % 32830) - 16445 - 63;
    Extended value = std::ldexp(static_cast<Extended>(significand), exponent);
    if (size > 13 && (data[13] & 1) != 0) {
        value = -value;
    }
    if (!std::isfinite(value)) {
        return 0;
    }

    // General form: reads back, and writing what was read gives the same
    // text (unless it is a denormal, which holds fewer digits).
    const int generalPrecision = 2 + static_cast<int>(data[2] % 17);
    const std::string general = formatGeneral(value, separator, generalPrecision);
    const std::optional<Extended> generalBack = readBack(general, separator, "general form");
    check(!generalBack || !std::isnormal(*generalBack) ||
              formatGeneral(*generalBack, separator, generalPrecision) == general,
          "general form does not come back: " + general);

    const std::string fixed = formatFixed(value, precision, decimals, separator);
    const std::optional<Extended> readFixed = readBack(fixed, separator, "fixed form");
    if (fixed.find('E') != std::string::npos) {
        return 0;  // the general form, when the integer digits exceed P
    }
    const Extended back = *readFixed;
    const std::size_t sep = fixed.find(separator);
    if (decimals == 0) {
        check(sep == std::string::npos, "separator with 0 decimals: " + fixed);
    } else {
        check(sep != std::string::npos && fixed.size() - sep - 1 == std::size_t(decimals),
              "not exactly " + std::to_string(decimals) + " decimals: " + fixed);
    }
    if (fixed[0] == '-') {
        check(value < 0 && back != 0, "minus sign on a value rounded to zero: " + fixed);
    }
    if (value != 0) {
        // Rounded to the smaller of P significant digits and D decimals.
        const int p = std::clamp(precision, 2, 18);
        const int lastKept = std::max(-decimals, decimalExponent(value) - p + 1);
        const Extended halfUnit = 0.5L * std::pow(10.0L, static_cast<Extended>(lastKept));
        const Extended error = std::fabs(back - value);
        check(error <= halfUnit * (1 + 1e-15L) + std::fabs(value) * 1e-17L,
              "fixed form off by more than half a unit of its last digit: " + fixed);
    }
    return 0;
}
