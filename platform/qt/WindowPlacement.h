// Where a new top-level window goes: centred, frame included, on the work area of its
// screen. The window says "centre me"; this file knows how on each window system.
#pragma once

#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

// The frame's top-left corner that centres a frame of `client` plus `frame` margins on
// `workArea`, as centredOrigin does.
QPoint centredFramePosition(const QRect &workArea, const QSize &client, const QMargins &frame);

// What an X11 window manager says, before the first map, about the frame it will put
// around a window: there is no manager (so no frame), its frame, or nothing usable (it does
// not offer the EWMH _NET_REQUEST_FRAME_EXTENTS request, or did not answer it in time).
struct FrameAnswer {
    enum Kind { NoManager, Known, Unknown } kind;
    QMargins frame;
};
// Asks over a short-lived connection of its own; waits at most half a second for a manager
// that claims the request and never answers.
FrameAnswer askFrameExtents(unsigned long window);

// Shows `window` for the first time, by calling `show`, centred with its frame on the work
// area of its screen, so that it never visibly jumps. On X11 a known frame is allowed for
// exactly; for a manager that cannot tell its frame, the window asks for ICCCM centre
// gravity, already in its hints when the manager first sees it. On Wayland it only shows
// the window: the compositor places new windows, and a client cannot. Returns what the
// window manager said.
FrameAnswer::Kind showCentred(QWidget *window, const std::function<void()> &show);
