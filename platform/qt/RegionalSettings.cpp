// The Qt side of the regional settings: the user's decimal separator from the C library's
// locale data of the environment, as Qt itself reads it there.
#include "platform/RegionalSettings.h"
#include "platform/CLibraryLocale.h"

std::string decimalSeparator()
{
    return cLibraryDecimalSeparator();
}
