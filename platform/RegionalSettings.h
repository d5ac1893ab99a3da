// The user's regional settings as the program needs them: the decimal separator is the
// side's to find (the C library, Windows' locale, the browser's language); the core, which
// knows no side, is handed it.
#pragma once

#include <string>

// side: the decimal separator of the user's regional settings, read afresh on each call
// without touching the process's global locale; "." where the settings give none.
std::string decimalSeparator();

// `value` in fixed-point notation with exactly `decimals` digits after `separator` and no
// thousands separators, as "%.2f" prints it.
std::string formatFixed(double value, int decimals, const std::string &separator);
