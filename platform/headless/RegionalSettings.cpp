// The reference side of the regional settings: without a desktop there are none, and the
// decimal separator is the full stop that stands where the settings give none.
#include "platform/RegionalSettings.h"

std::string decimalSeparator()
{
    return ".";
}
