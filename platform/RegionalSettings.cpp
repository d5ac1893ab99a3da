// Fixed-point numbers with a given decimal separator, the same on every side.
#include "RegionalSettings.h"

#include <cstdio>

std::string formatFixed(double value, int decimals, const std::string &separator)
{
    // snprintf writes a full stop in the C locale, which the program never leaves; the
    // separator is put in afterwards.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    const auto dot = text.find('.');
    if (dot != std::string::npos)
        text.replace(dot, 1, separator);
    return text;
}
