// What every side does alike on its way to the screen, in pure C++: a window centred on the
// work area of its screen.
#pragma once

#include "pixels/Geometry.h"

// The top-left corner that centres a frame of `width` x `height` on `workArea`. Odd
// differences leave the extra pixel on the right and at the bottom; a frame larger than the
// work area overhangs it equally on both sides, as far as whole pixels allow.
Point centredOrigin(const Rect &workArea, int width, int height);
