// The user's regional settings as the program needs them. Pure C++ over the C library.
#pragma once

#include <string>

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), read afresh on each
// call without touching the process's global locale; "." where the locale gives none or
// cannot be loaded.
std::string decimalSeparator();

// `value` in fixed-point notation with exactly `decimals` digits after the user's decimal
// separator and no thousands separators, as "%.2f" prints it.
std::string formatFixed(double value, int decimals);
