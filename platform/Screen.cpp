// Centring, the same on every side that places its own windows.
#include "Screen.h"

Point centredOrigin(const Rect &workArea, int width, int height)
{
    // Division truncates toward zero, so an overhang is split the same way round.
    return {workArea.left + (workArea.right - workArea.left - width) / 2,
            workArea.top + (workArea.bottom - workArea.top - height) / 2};
}
