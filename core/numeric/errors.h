#pragma once
// The one error type of Welkor's calculations. Every failure below the
// window and the tool is a WelkorError: thrown where it arises, or kept as a
// value (it copies without losing anything: the subclasses below only name
// how an error is made) and raised again at the moment it belongs to. Its
// what() is the message exactly as the program states it, without the
// closing full stop that the error box adds; its kind says what happened,
// for an edge that words it otherwise (the window's progress bar, the tool's
// field names).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace welkor {

enum class ErrorKind : std::uint8_t {
    Conversion,        // a text that is not a number; subject(): the text
    InvalidOperation,  // floating-point faults
    DivisionByZero,
    Overflow,
    SpeedBelowScale,  // a start speed of -1 km/h or less: no progress can be counted down from it
    SpeedRange,       // a speed beyond what a run can count or step through
    StopDoesNotEnd,   // a stop whose state came back to one it had
    Gradient,         // a gradient that holds the vehicle against its brake
    File,             // a file that cannot be read or written; subject(): its name
    Usage,            // a call of the command-line tool that is wrong in itself
    Other,
};

class WelkorError : public std::runtime_error {
  public:
    explicit WelkorError(std::string message, ErrorKind kind = ErrorKind::Other,
                         std::string subject = {});

    ErrorKind kind() const { return kind_; }
    // What the message is about, where it names something: the text that
    // did not convert, the file.
    const std::string& subject() const { return subject_; }
    // A floating-point fault: invalid operation, division by zero, overflow.
    bool isFloatFault() const;

  private:
    ErrorKind kind_;
    std::string subject_;
};

// A text that is not a number in the grammar of the number reader.
class ConversionError : public WelkorError {
  public:
    explicit ConversionError(std::string_view text);
    const std::string& text() const { return subject(); }
};

// Floating-point faults. Underflow, denormal operands and inexact results are
// not faults.
enum class FloatFault { InvalidOperation, DivisionByZero, Overflow };

class FloatError : public WelkorError {
  public:
    explicit FloatError(FloatFault fault);
    FloatFault fault() const;
};

// The language of a message that quotes a text.
enum class MessageLanguage : std::uint8_t { Polish, English };

// A text of the user's (typed, or read from a file) as a message shows it:
// whole when it is short; a long one cut to its first 40 characters and
// "…", with its length in characters said apart, so that a message stays one
// readable line whatever the text holds.
struct ShortenedText {
    std::string shown;       // the text, or its beginning and "…"
    std::string lengthNote;  // "tekst ma 1 000 000 znaków"; empty when whole
};
ShortenedText shortenedText(std::string_view utf8, MessageLanguage language);
// The text between the marks, the note after them: „abc” or
// „abcd…” (tekst ma 1 000 000 znaków); 'abc' or 'abcd…' (1000000 characters).
std::string quotedText(std::string_view utf8, MessageLanguage language, std::string_view open,
                       std::string_view close);
// The text as a page shows it where it is not quoted: abc, or
// abcd… (tekst ma 1 000 000 znaków).
std::string shortenedForPage(std::string_view utf8);

// The message as the standard error box shows it: a full stop is added when
// the message is not empty and its last character comes after "." in the
// character code.
std::string errorBoxMessage(std::string_view message);

}  // namespace welkor
