// What the Win32 side's files share: UTF-8 and UTF-16 strings, dots per inch, the form a
// window belongs to, and the messages of our own. Win32 only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

class TForm;

// Windows speaks UTF-16; the program's texts are UTF-8.
std::wstring wide(const std::string &utf8);
std::string utf8(const std::wstring &wide);

// Positions and sizes are stored at 96 dots per inch and scaled for the window's screen.
constexpr UINT DefaultDpi = 96;
UINT dpiOf(HWND window);
inline int scaled(int logical, UINT dpi)
{
    return MulDiv(logical, int(dpi), int(DefaultDpi));
}

// The native window of a form, and the form of a native window (or of one of its controls).
HWND formWindow(const TForm &form);
TForm *formOf(HWND window);
// The form's colour as RGB, the background of the window and of the picture's key pixels.
COLORREF formColour(const TForm &form);
// The font of the form's controls at the form's dots per inch.
HFONT formFont(const TForm &form);

// A control's identifier within its form, for WM_COMMAND.
int nextControlId();

// Posted to a timer's message window when a period has passed during a modal loop.
constexpr UINT WM_PRISM_TICK = WM_APP + 1;

// The window thread's wait: until a message comes, a running timer's period passes, or
// `milliseconds` pass (INFINITE: no limit). A period that passed is handled here, as the
// timer's tick. Every loop that the program runs waits through this.
void waitForMessagesOrTicks(DWORD milliseconds);
// Around the system's own modal loops (a window moved or sized, a menu, a message box),
// which wait on no timer: the ticks come as messages meanwhile. Nested calls count.
void enterModalLoop();
void leaveModalLoop();
