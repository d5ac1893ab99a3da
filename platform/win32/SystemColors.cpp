// The Win32 side of the system colours: the desktop's own, which are $00BBGGRR already.
#include "Win32.h"

#include "platform/SystemColors.h"

TColor ColorToRGB(TColor color)
{
    if ((color & 0x80000000u) == 0)
        return color;
    // The low byte is the system colour's index: 15 is COLOR_BTNFACE.
    return TColor(GetSysColor(int(color & 0xFFu)));
}
