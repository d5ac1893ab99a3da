// Fixed-point numbers with a given decimal separator, the same on every side.
#include "RegionalSettings.h"

#include <cstdio>

std::string formatFixed(double value, int decimals, const std::string &separator)
{
    // snprintf writes the global locale's separator: a full stop in the C locale, in which
    // the program starts, which `separator` replaces; or the user's own, where the toolkit
    // set the user's locale as it started (Application.h), which is then `separator` anyway.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    const auto dot = text.find('.');
    if (dot != std::string::npos)
        text.replace(dot, 1, separator);
    return text;
}
