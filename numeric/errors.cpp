/*
 * Builds the program's error messages and kinds. A floating-point fault is turned into an
 * ErrorKind by kindOf and into a fixed message by floatFaultMessage. FloatError::fault maps the
 * kind back, so each of the three faults comes back as itself. errorBoxMessage prepares a message
 * for the error box.
 */
#include "errors.h"

namespace welkor {

namespace {

// InvalidOperation, and any value outside the three named ones, falls out of the switch to the
// final return, so the function always yields a kind.
ErrorKind kindOf(FloatFault fault) {
    switch (fault) {
        case FloatFault::DivisionByZero:
            return ErrorKind::DivisionByZero;
        case FloatFault::Overflow:
            return ErrorKind::Overflow;
        case FloatFault::InvalidOperation:
            break;
    }
    return ErrorKind::InvalidOperation;
}

// The fallback after the switch gives a value outside the enum the same text as InvalidOperation,
// in step with kindOf.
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

WelkorError::WelkorError(std::string message, ErrorKind kind, std::string subject)
    : std::runtime_error(message), kind_(kind), subject_(std::move(subject)) {}

// These are the three kinds that kindOf can give, so this is true for every error built by
// FloatError's constructor.
bool WelkorError::isFloatFault() const {
    return kind_ == ErrorKind::InvalidOperation || kind_ == ErrorKind::DivisionByZero ||
           kind_ == ErrorKind::Overflow;
}

// The message quotes the text as typed, and the raw text is kept apart as the subject.
ConversionError::ConversionError(std::string_view text)
    : WelkorError("'" + std::string(text) + "' is not a valid floating point value",
                  ErrorKind::Conversion, std::string(text)) {}

FloatError::FloatError(FloatFault fault) : WelkorError(floatFaultMessage(fault), kindOf(fault)) {}

// This is the reverse of kindOf, and any kind other than the two matched falls to
// InvalidOperation.
FloatFault FloatError::fault() const {
    switch (kind()) {
        case ErrorKind::DivisionByZero:
            return FloatFault::DivisionByZero;
        case ErrorKind::Overflow:
            return FloatFault::Overflow;
        default:
            return FloatFault::InvalidOperation;
    }
}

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
