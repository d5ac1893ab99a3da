// The Win32 side of the regional settings: the user's decimal separator from the locale.
#include "Win32.h"

#include "platform/RegionalSettings.h"

#include <cstdio>

std::string decimalSeparator()
{
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1)
        return ".";
    return utf8(separator);
}
