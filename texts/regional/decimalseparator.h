#pragma once
// The decimal separator of the user's regional settings, for the numeric
// core, which takes it as a parameter.

namespace welkor {

// QLocale::system()'s decimal point: it follows LC_ALL, then LC_NUMERIC,
// then LANG ("," under pl_PL, "." under C or en_US). "." when the setting is
// missing or is not a single ASCII character.
char systemDecimalSeparator();

}  // namespace welkor
