// What a screen reader sees of a running program, read through AT-SPI (libatspi) on the
// session's accessibility bus, as Orca reads it.
//
//   atspi_probe tree APP             the program's accessible tree, a line per object:
//                                    depth, role, name, description and "enabled" or
//                                    "disabled", separated by "|"
//   atspi_probe press APP NAME       does the first action ("Press") of the push button NAME
//   atspi_probe watch APP SECONDS    prints, as they come, the changes of names and descriptions
//                                    that the program announces: "name|ROLE|TEXT" and
//                                    "description|ROLE|TEXT"; "watching" once it listens
//
// APP is the application's accessible name. Exit status 1 when it or the button is not
// found within ten seconds.
#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string text(gchar *owned)
{
    std::string s = owned ? owned : "";
    g_free(owned);
    return s;
}

std::string nameOf(AtspiAccessible *a)
{
    return text(atspi_accessible_get_name(a, nullptr));
}

// The roles that the tests look for, by the names AT-SPI has long given them (newer
// releases call a push button just "button"); any other by the library's own name.
std::string roleOf(AtspiAccessible *a)
{
    switch (atspi_accessible_get_role(a, nullptr)) {
    case ATSPI_ROLE_APPLICATION: return "application";
    case ATSPI_ROLE_FRAME: return "frame";
    case ATSPI_ROLE_PUSH_BUTTON: return "push button";
    case ATSPI_ROLE_IMAGE: return "image";
    case ATSPI_ROLE_FILLER: return "filler";
    default: return text(atspi_accessible_get_role_name(a, nullptr));
    }
}

// The application of that name, looked for until it has registered.
AtspiAccessible *findApplication(const char *name)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        AtspiAccessible *desktop = atspi_get_desktop(0);
        const gint count = atspi_accessible_get_child_count(desktop, nullptr);
        for (gint i = 0; i < count; ++i) {
            AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (app && nameOf(app) == name) {
                g_object_unref(desktop);
                return app;
            }
            if (app)
                g_object_unref(app);
        }
        g_object_unref(desktop);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "atspi_probe: no application '%s' on the accessibility bus\n", name);
    return nullptr;
}

void printTree(AtspiAccessible *a, int depth)
{
    AtspiStateSet *states = atspi_accessible_get_state_set(a);
    const bool enabled = states && atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
    if (states)
        g_object_unref(states);
    std::printf("%d|%s|%s|%s|%s\n", depth, roleOf(a).c_str(), nameOf(a).c_str(),
                text(atspi_accessible_get_description(a, nullptr)).c_str(), enabled ? "enabled" : "disabled");
    const gint count = atspi_accessible_get_child_count(a, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible *child = atspi_accessible_get_child_at_index(a, i, nullptr)) {
            printTree(child, depth + 1);
            g_object_unref(child);
        }
    }
}

AtspiAccessible *findButton(AtspiAccessible *a, const std::string &name)
{
    if (roleOf(a) == "push button" && nameOf(a) == name)
        return static_cast<AtspiAccessible *>(g_object_ref(a));
    const gint count = atspi_accessible_get_child_count(a, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(a, i, nullptr);
        if (!child)
            continue;
        AtspiAccessible *found = findButton(child, name);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

// The program whose changes are printed.
std::string watchedApplication;

void onChange(AtspiEvent *event, void *)
{
    AtspiAccessible *application = atspi_accessible_get_application(event->source, nullptr);
    const bool ours = application && nameOf(application) == watchedApplication;
    if (application)
        g_object_unref(application);
    if (!ours)
        return;
    const bool name = std::strstr(event->type, "accessible-name") != nullptr;
    const GValue *value = &event->any_data;
    // The new text travels with the event; where it does not, it is read from the object.
    std::string newText;
    if (G_VALUE_HOLDS_STRING(value) && g_value_get_string(value) && *g_value_get_string(value))
        newText = g_value_get_string(value);
    else
        newText = name ? nameOf(event->source) : text(atspi_accessible_get_description(event->source, nullptr));
    std::printf("%s|%s|%s\n", name ? "name" : "description", roleOf(event->source).c_str(), newText.c_str());
    std::fflush(stdout);
}

int usage()
{
    std::fprintf(stderr, "usage: atspi_probe tree APP | press APP NAME | watch APP SECONDS\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if (atspi_init() < 0) {
        std::fprintf(stderr, "atspi_probe: cannot reach the accessibility bus\n");
        return 1;
    }
    if (command == "watch" && argc == 4) {
        // Listening starts before the program does: a program learns which events anyone
        // listens for as it joins the bus, and news of a listener that comes later may reach
        // it only after the first change.
        watchedApplication = argv[2];
        AtspiEventListener *listener = atspi_event_listener_new(onChange, nullptr, nullptr);
        atspi_event_listener_register(listener, "object:property-change:accessible-name", nullptr);
        atspi_event_listener_register(listener, "object:property-change:accessible-description", nullptr);
        std::printf("watching\n");
        std::fflush(stdout);
        g_timeout_add_seconds(
            guint(std::stoi(argv[3])),
            [](gpointer) -> gboolean {
                atspi_event_quit();
                return G_SOURCE_REMOVE;
            },
            nullptr);
        atspi_event_main();
        g_object_unref(listener);
        atspi_exit();
        return 0;
    }
    AtspiAccessible *app = findApplication(argv[2]);
    if (!app)
        return 1;
    int status = 0;
    if (command == "tree" && argc == 3) {
        printTree(app, 0);
    } else if (command == "press" && argc == 4) {
        AtspiAccessible *button = nullptr;
        for (int tries = 0; tries < 100 && !button; ++tries) {
            button = findButton(app, argv[3]);
            if (!button)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        AtspiAction *action = button ? atspi_accessible_get_action_iface(button) : nullptr;
        if (!action || !atspi_action_do_action(action, 0, nullptr)) {
            std::fprintf(stderr, "atspi_probe: no push button '%s' to press\n", argv[3]);
            status = 1;
        }
        if (action)
            g_object_unref(action);
        if (button)
            g_object_unref(button);
    } else {
        status = usage();
    }
    g_object_unref(app);
    atspi_exit();
    return status;
}
