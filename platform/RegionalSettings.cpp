// Fixed-point numbers with the user's decimal separator, the same on every side.
#include "RegionalSettings.h"

#include <cstdio>

std::string formatFixed(double value, int decimals)
{
    // snprintf writes a full stop in the C locale, which the program never leaves; the
    // user's separator is put in afterwards.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    const auto dot = text.find('.');
    if (dot != std::string::npos)
        text.replace(dot, 1, decimalSeparator());
    return text;
}
