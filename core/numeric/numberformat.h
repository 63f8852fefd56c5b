#pragma once
// Writing numbers for the user: the fixed form (results, log lines, status
// line) and the general form (the texts that the presets write).
//
// Both round the value's 18-digit decimal expansion, halves away from zero,
// and use the given decimal separator; neither writes thousands separators.

#include <string>

#include "extended.h"

namespace welkor {

// Fixed form with precision P (clamped to 2..18) and D decimals (0..18): the
// value rounded to the smaller of P significant digits and D decimals, then
// "-" (only for a non-zero rounded value), the integer digits or a single 0,
// and, for D > 0, the separator and exactly D digits, those beyond the P
// significant ones being 0. A rounded value with more integer digits than P
// is written in the general form with P digits instead.
// Examples with ",": 123.456 (4, 2) "123,50"; 0.125 (4, 2) "0,13";
// 99.996 (4, 2) "100,00"; 12345.6 (4, 2) "1,235E4".
std::string formatFixed(Extended value, int precision, int decimals, char decimalSeparator);

// General form: the value rounded to P significant digits (15 by default),
// trailing zeros dropped; the scientific form ("1,5E-5", "1E15") when the
// rounded magnitude is 10^P or more, or below 0.0001.
std::string formatGeneral(Extended value, char decimalSeparator, int precision = 15);

// A number text written with a comma ("3,8", "62,3%"), with the separator in
// force in place of every comma.
std::string withDecimalSeparator(std::string commaText, char decimalSeparator);

}  // namespace welkor
