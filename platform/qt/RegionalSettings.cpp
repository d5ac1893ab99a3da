// The Qt side of the regional settings: the user's decimal separator from the C library's
// locale data of the environment (LC_ALL, LC_NUMERIC, LANG), as Qt itself reads it there.
#include "platform/RegionalSettings.h"

#include <clocale>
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
