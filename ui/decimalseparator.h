#pragma once
// The decimal separator of the user's regional settings, as the numeric core
// reads and writes numbers with it.

namespace welkor {

// The system locale's decimal point when it is a single ASCII character,
// otherwise (missing setting, or a character the core cannot take) ".".
char localeDecimalSeparator();

}  // namespace welkor
