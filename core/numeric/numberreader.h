#pragma once
// Reading a number from a field text.
//
// Grammar: optional leading spaces (the space character only), an optional
// sign "+" or "-", digits, optionally the decimal separator followed by
// digits, optionally "E" or "e" with an optional sign and digits, optional
// trailing spaces, and nothing else. At least one digit or the separator must
// follow the sign; there are no thousands separators. With "," as separator:
// "" and "-" fail, "," reads 0, "1e" reads 1, " 2 " reads 2, "2.5" and "2 5"
// fail.

#include <string_view>

#include "extended.h"
#include "result.h"

namespace welkor {

// The nearest extended value to the text's number. Throws ConversionError
// (carrying the text) when the text does not fit the grammar or the number
// lies beyond the extended range.
Extended readNumber(std::string_view text, char decimalSeparator);

// The same, with the conversion error kept in place of the number: a text
// read ahead whose error is raised only where the number is used.
Result<Extended> readNumberResult(std::string_view text, char decimalSeparator);

// Whether a character can be the decimal separator: an ASCII character that
// the grammar gives no other part (not a digit, a sign, "E", "e" or the
// space). Swapping two such characters in a text keeps it a number, or not
// a number, under the swapped separators.
bool usableDecimalSeparator(char c);

}  // namespace welkor
