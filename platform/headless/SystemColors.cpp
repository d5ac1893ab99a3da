// The reference side of the system colours: the window system's button face for them all.
#include "Headless.h"

#include "platform/SystemColors.h"

TColor systemColor(int)
{
    return headless::buttonFace();
}
