// Regional number formatting through the C library's locale data.
#include "platform/RegionalSettings.h"

#include <clocale>
#include <cstdio>
#include <langinfo.h>

std::string decimalSeparator()
{
    // newlocale with "" resolves the user's settings from the environment, just as
    // setlocale would, but leaves the rest of the process in the C locale.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return ".";
    std::string separator = nl_langinfo_l(RADIXCHAR, user);
    freelocale(user);
    return separator.empty() ? "." : separator;
}

std::string formatFixed(double value, int decimals)
{
    // The process runs in the C locale, so snprintf always writes a full stop; swap in the
    // user's separator afterwards.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    const auto dot = text.find('.');
    if (dot != std::string::npos)
        text.replace(dot, 1, decimalSeparator());
    return text;
}
