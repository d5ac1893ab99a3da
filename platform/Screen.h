// What every side does alike on its way to the screen, in pure C++: a window centred on the
// work area of its screen, and what a picture leaves of its control.
#pragma once

#include "pixels/Geometry.h"

// The top-left corner that centres a frame of `width` x `height` on `workArea`. Odd
// differences leave the extra pixel on the right and at the bottom; a frame larger than the
// work area overhangs it equally on both sides, as far as whole pixels allow.
Point centredOrigin(const Rect &workArea, int width, int height);

// The parts of a control of `width` x `height` that a picture of `shownWidth` x
// `shownHeight` at its top-left corner leaves uncovered, in the same pixels: the strip to
// its right, the control's full height, and the one below it, as wide as the picture within
// the control; either may be empty. A side whose picture widget paints every pixel of itself
// (opaque, so that its toolkit composes nothing beneath) fills them with the form's colour,
// which is what shows there.
struct Uncovered {
    Rect right;
    Rect below;
};
inline Uncovered beyondPicture(int width, int height, int shownWidth, int shownHeight)
{
    const int inside = shownWidth < width ? shownWidth : width;
    return {{shownWidth, 0, width, height}, {0, shownHeight, inside, height}};
}
