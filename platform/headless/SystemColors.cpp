// The reference side of the system colours: a scheme of one colour, the button face, which
// tests may change as a user changes the desktop's scheme.
#include "Headless.h"

#include "platform/SystemColors.h"

namespace {
TColor buttonFace = headless::DefaultButtonFace;
}

void headless::setButtonFace(TColor colour)
{
    buttonFace = colour;
}

TColor systemColor(int)
{
    return buttonFace;
}
