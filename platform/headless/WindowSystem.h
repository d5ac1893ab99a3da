// The window system under the reference side: one without a screen. Every other side has a
// real one under it (Qt, Win32, the browser's page) and calls it as this side calls this
// one. It has no code of its own here: the program that links the side provides it. The
// tests' (tests/side/) keeps what it is told where they can read it, and a clock that they
// move.
#pragma once

#include "platform/pixels/Color.h"
#include "platform/pixels/Geometry.h"
#include "platform/pixels/ScreenPixels.h"

#include <cstdint>
#include <functional>
#include <string>

namespace headless {

// A window, a widget in a window, or a timer, as the window system knows it.
using Handle = int;

// A window, hidden, with its caption and a client area of `width` x `height` whose top-left
// corner is at `position` on the screen. Windows have no frame.
Handle createWindow(const std::string &caption, Point position, int width, int height);
void resizeWindow(Handle window, int width, int height);
void moveWindow(Handle window, Point position);
void showWindow(Handle window, bool shown);
bool windowShown(Handle window);
// The part of the screen that windows are placed on.
Rect workArea();

// A push button in a window: a press by the user calls `pressed`, unless it is greyed.
Handle createButton(Handle window, std::function<void()> pressed);
void setText(Handle button, const std::string &text);
void setEnabled(Handle button, bool enabled);
// A picture in a window, which `paint` gives the pixels of, $FFRRGGBB, when it is painted.
Handle createPicture(Handle window, std::function<ScreenPixels()> paint);
// Paints the picture when the event loop is next idle.
void invalidate(Handle picture);
// What assistive technology reads of the picture, with a change event for each text that
// changed.
void setAccessibleTexts(Handle picture, const std::string &name, const std::string &description, bool nameChanged,
                        bool descriptionChanged);
// Moves or resizes a button or a picture within its window's client area.
void placeWidget(Handle widget, Rect bounds);

// Calls `tick` from the event loop every `milliseconds`, on the same phase; ticks that fall
// due while the loop is busy come as one.
Handle startTimer(std::uint32_t milliseconds, std::function<void()> tick);

// Destroys a window, a widget or a timer; a widget whose window went first is gone already.
// What the event loop had queued for it is dropped.
void destroy(Handle handle);

// The desktop's colour of button faces.
TColor buttonFace();
// A modal box with the error icon, `title`, `text` and an "OK" button, until it is closed.
void showErrorBox(const std::string &title, const std::string &text);
// Handles what the event loop has queued (presses, ticks that are due, paints), and returns.
void processEvents();

} // namespace headless
