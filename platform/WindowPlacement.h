// Where a new top-level window goes: centred, frame included, on the work area of its
// screen. The window says "centre me"; this file knows how on each window system.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The frame's top-left corner that centres a frame of `client` plus `frame` margins on
// `workArea`. Odd differences leave the extra pixel on the right and at the bottom.
QPoint centredFramePosition(const QRect &workArea, const QSize &client, const QMargins &frame);

// Centres `window` before it is first mapped, so that it never visibly jumps. On X11 it
// asks the window manager for the frame it will add (EWMH _NET_REQUEST_FRAME_EXTENTS) and
// waits for the answer for a bounded time; without a window manager there is no frame.
// On Wayland it does nothing: the compositor places new windows, and a client cannot.
void centreBeforeFirstMap(QWidget *window);
