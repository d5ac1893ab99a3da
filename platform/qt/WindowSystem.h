// Which window system the program talks to, chosen before the application object exists.
#pragma once

// Under a Wayland compositor that runs XWayland, the program uses X11 unless the user has
// chosen a Qt platform (QT_QPA_PLATFORM). A Wayland client draws its own title bar, and
// Qt's own one offers minimise and maximise whatever the window asks for; through XWayland
// the compositor draws a title bar that honours the window's wishes.
void chooseWindowSystem();

// The name under which desktops match the running window to its desktop entry: the Wayland
// app id and the X11 WM_CLASS.
inline constexpr const char *DesktopFileName = "prism-demo";
