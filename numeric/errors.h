#pragma once
// Errors that a handler can raise and the standard error box reports.
// Every error the user can meet derives from WelkorError; its what() is the
// message exactly as the program states it, without the closing full stop
// that the error box adds.

#include <stdexcept>
#include <string>
#include <string_view>

namespace welkor {

class WelkorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text that is not a number in the grammar of the number reader.
class ConversionError : public WelkorError {
  public:
    explicit ConversionError(std::string_view text);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Floating-point faults. Underflow, denormal operands and inexact results are
// not faults.
enum class FloatFault { InvalidOperation, DivisionByZero, Overflow };

class FloatError : public WelkorError {
  public:
    explicit FloatError(FloatFault fault);
    FloatFault fault() const { return fault_; }

  private:
    FloatFault fault_;
};

// A control setting outside its range, e.g. a progress bar maximum below its
// minimum; the message names the control's class.
class PropertyRangeError : public WelkorError {
  public:
    explicit PropertyRangeError(std::string_view className);
};

// The message as the standard error box shows it: a full stop is added when
// the message is not empty and its last character comes after "." in the
// character code.
std::string errorBoxMessage(std::string_view message);

}  // namespace welkor
