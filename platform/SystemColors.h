// System colours: values with the top bit set name a colour of the desktop's scheme,
// resolved when asked for. Part of the platform layer's contract.
#pragma once

#include "pixels/Color.h"

// The button face, the colour of the main window.
constexpr TColor clBtnFace = 0xFF00000F;

// A system colour resolved to the desktop's current RGB value; any other value unchanged.
TColor ColorToRGB(TColor color);

// side: the desktop's current colour for the system colour of this index (the low byte of
// the value: 15 is the button face), as $00BBGGRR.
TColor systemColor(int index);
