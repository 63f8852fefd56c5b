#include "errors.h"

namespace welkor {

namespace {

std::string floatFaultMessage(FloatFault fault) {
    switch (fault) {
        case FloatFault::InvalidOperation:
            return "Invalid floating point operation";
        case FloatFault::DivisionByZero:
            return "Floating point division by zero";
        case FloatFault::Overflow:
            return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

}  // namespace

ConversionError::ConversionError(std::string_view text)
    : WelkorError("'" + std::string(text) + "' is not a valid floating point value"), text_(text) {}

FloatError::FloatError(FloatFault fault) : WelkorError(floatFaultMessage(fault)), fault_(fault) {}

PropertyRangeError::PropertyRangeError(std::string_view className)
    : WelkorError(std::string(className) + " property out of range") {}

std::string errorBoxMessage(std::string_view message) {
    std::string shown(message);
    // Bytes of a UTF-8 sequence are all above 0x7F, so the last byte decides
    // exactly as the last character would.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') {
        shown += '.';
    }
    return shown;
}

}  // namespace welkor
