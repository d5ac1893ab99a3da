// Choosing the window system before Qt starts.
#include "WindowSystem.h"

#include <cstdlib>
#include <cstring>

// Decides through the environment alone, which Qt reads while constructing the application object,
// so a later call changes nothing.
void chooseWindowSystem()
{
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen)
        return; // the user's choice stands
    auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    const char *session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = set("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0);
    // Without DISPLAY, xcb would find no X server and Qt could not start.
    if (wayland && set("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}
