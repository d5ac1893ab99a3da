// The Win32 side of the system colours: the desktop's own, which are $00BBGGRR already.
#include "Win32.h"

#include "platform/SystemColors.h"

TColor systemColor(int index)
{
    // The indexes are Windows' own: 15 is COLOR_BTNFACE.
    return TColor(GetSysColor(index));
}
