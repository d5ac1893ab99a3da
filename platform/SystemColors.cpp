// What a system colour is, the same on every side; each side knows the desktop's colours.
#include "SystemColors.h"

TColor ColorToRGB(TColor color)
{
    if ((color & 0x80000000u) == 0)
        return color;
    return systemColor(int(color & 0xFFu));
}
