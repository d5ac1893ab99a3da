// The user's regional settings as a C library has them (glibc, musl): for every side whose
// toolkit reads them there, as Qt and GTK do on Linux. Not part of the contract; a side's
// RegionalSettings.cpp answers decimalSeparator() with it.
#pragma once

#include <clocale>
#include <langinfo.h>
#include <string>

// The decimal separator of the environment's settings (LC_ALL, LC_NUMERIC, LANG), read afresh
// on each call; "." where they give none, or name a locale that the machine lacks.
inline std::string cLibraryDecimalSeparator()
{
    // newlocale with "" resolves the user's settings from the environment, just as
    // setlocale would, but leaves the process's global locale as it is.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return ".";
    std::string separator = nl_langinfo_l(RADIXCHAR, user);
    freelocale(user);
    return separator.empty() ? "." : separator;
}
