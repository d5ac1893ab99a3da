// System colours: values with the top bit set name a colour of the desktop's scheme,
// resolved when asked for.
#pragma once

#include "Color.h"

// The button face, the colour of the main window.
constexpr TColor clBtnFace = 0xFF00000F;

// A system colour resolved to the desktop's current RGB value; any other value unchanged.
// The button face is the application palette's Button colour.
TColor ColorToRGB(TColor color);
