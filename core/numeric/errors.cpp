/*
 * Builds the messages of WelkorError and its subclasses, and shortens texts of the user's so that
 * they fit in a message. ConversionError quotes its text through quotedText, which relies on
 * shortenedText to cut a long text and word its length in English or in Polish. FloatError keeps
 * its fault only as an ErrorKind and reads it back from that kind, so a copy held as a plain
 * WelkorError keeps what happened. errorBoxMessage adds the closing full stop that the messages
 * themselves leave off.
 */
#include "errors.h"

namespace welkor {

namespace {

ErrorKind kindOf(FloatFault fault) {
    switch (fault) {
        case FloatFault::DivisionByZero:
            return ErrorKind::DivisionByZero;
        case FloatFault::Overflow:
            return ErrorKind::Overflow;
        case FloatFault::InvalidOperation:
            break;
    }
    // InvalidOperation, and any value that no case names, map to ErrorKind::InvalidOperation.
    return ErrorKind::InvalidOperation;
}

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

// A text is cut when it is longer than this many characters, to this many.
constexpr std::size_t kLongText = 60;
constexpr std::size_t kShownOfLong = 40;

// The characters of UTF-8 text: every byte but the continuation bytes.
bool startsCharacter(char byte) {
    // Continuation bytes have the bit pattern 10xxxxxx; every other byte begins a character.
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// 1000000 as "1 000 000", grouped by no-break spaces as Polish writes it.
std::string groupedPolish(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in before each digit that has a multiple of three digits from it to the
        // end, e.g. 1234567 becomes "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += "\u00a0";
        }
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

ShortenedText shortenedText(std::string_view utf8, MessageLanguage language) {
    std::size_t characters = 0;
    std::size_t cutAt = utf8.size();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (startsCharacter(utf8[i])) {
            // cutAt becomes the byte offset of the 41st character, so a cut never splits a
            // multibyte sequence.
            if (characters == kShownOfLong) {
                cutAt = i;
            }
            ++characters;
        }
    }
    // A text of 41 to 60 characters is therefore kept whole, and cutAt is then unused.
    if (characters <= kLongText) {
        return {std::string(utf8), {}};
    }
    ShortenedText text{std::string(utf8.substr(0, cutAt)) + "…", {}};
    if (language == MessageLanguage::English) {
        text.lengthNote = std::to_string(characters) + " characters";
    } else {
        // 22, 23, 24 znaki, but 12, 13, 14 znaków.
        const std::size_t ones = characters % 10;
        const std::size_t tens = characters % 100;
        // Example: 22 has ones = 2 and tens = 22, so it takes "znaki"; 112 has tens = 12, so it
        // takes "znaków".
        const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
        text.lengthNote = "tekst ma " + groupedPolish(characters) + (few ? " znaki" : " znaków");
    }
    return text;
}

std::string quotedText(std::string_view utf8, MessageLanguage language, std::string_view open,
                       std::string_view close) {
    const ShortenedText text = shortenedText(utf8, language);
    std::string quoted = std::string(open) + text.shown + std::string(close);
    if (!text.lengthNote.empty()) {
        quoted += " (" + text.lengthNote + ")";
    }
    return quoted;
}

std::string shortenedForPage(std::string_view utf8) {
    return quotedText(utf8, MessageLanguage::Polish, {}, {});
}

WelkorError::WelkorError(std::string message, ErrorKind kind, std::string subject)
    : std::runtime_error(message), kind_(kind), subject_(std::move(subject)) {}

bool WelkorError::isFloatFault() const {
    return kind_ == ErrorKind::InvalidOperation || kind_ == ErrorKind::DivisionByZero ||
           kind_ == ErrorKind::Overflow;
}

ConversionError::ConversionError(std::string_view text)
    : WelkorError(quotedText(text, MessageLanguage::English, "'", "'") +
                      " is not a valid floating point value",
                  ErrorKind::Conversion, std::string(text)) {}

FloatError::FloatError(FloatFault fault) : WelkorError(floatFaultMessage(fault), kindOf(fault)) {}

FloatFault FloatError::fault() const {
    switch (kind()) {
        // The fault is read back from the kind, so it is recovered from any copy of the error that
        // kept the kind.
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
