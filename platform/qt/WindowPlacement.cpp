// Centring a new window with its frame. On X11 this talks to the window manager over a
// connection of its own (libxcb), so that the answer it waits for never passes through, or
// holds up, Qt's own event queue.
#include "WindowPlacement.h"

#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A window manager that claims the request answers it at once; this bound only matters for
// one that claims it and never answers. Past it the window is centred without its frame.
constexpr std::chrono::milliseconds FrameExtentsWait{500};

class X11Connection {
public:
    X11Connection() : m_c(xcb_connect(nullptr, nullptr)) { }
    ~X11Connection() { xcb_disconnect(m_c); }
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    bool ok() const { return xcb_connection_has_error(m_c) == 0; }
    xcb_connection_t *get() const { return m_c; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root; }

    xcb_atom_t atom(const char *name) const
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(m_c, 0, std::uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_c, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // A property of 32-bit values; empty when it is missing or of another format.
    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        const xcb_get_property_cookie_t cookie = xcb_get_property(m_c, 0, window, property, type, 0, 1024);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(m_c, cookie, nullptr);
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

private:
    xcb_connection_t *m_c;
};

// What the screen's window manager offers. Its check window must name itself, or the root's
// property is a stale one left by a manager that has gone.
enum class Manager { None, Lacks, Supports };

Manager managerFor(const X11Connection &x, xcb_atom_t feature)
{
    const xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
    const auto wm = x.cardinals(x.root(), check, XCB_ATOM_WINDOW);
    if (wm.empty() || x.cardinals(wm[0], check, XCB_ATOM_WINDOW) != wm)
        return Manager::None;
    for (std::uint32_t supported : x.cardinals(x.root(), x.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM))
        if (supported == feature)
            return Manager::Supports;
    return Manager::Lacks;
}

// Set while a window is first shown for a manager that cannot tell its frame.
bool centreGravityWanted = false;

} // namespace

// Qt has no say over the ICCCM win_gravity of a window: as it maps one, it writes static
// gravity into WM_NORMAL_HINTS through this libxcb-icccm function, and a window manager
// reads the hints when the map reaches it. So the program carries its own definition,
// exported from the executable so that it stands in for the library's (see CMakeLists.txt).
// It is the library's, except that while a window is shown by showCentred with its frame
// unknown, it asks for centre gravity.
extern "C" void xcb_icccm_size_hints_set_win_gravity(xcb_size_hints_t *hints, xcb_gravity_t gravity)
{
    hints->flags |= XCB_ICCCM_SIZE_HINT_P_WIN_GRAVITY;
    hints->win_gravity = centreGravityWanted ? XCB_GRAVITY_CENTER : gravity;
}

FrameAnswer askFrameExtents(unsigned long windowId)
{
    const auto window = xcb_window_t(windowId);
    X11Connection x;
    if (!x.ok())
        return {FrameAnswer::Unknown, {}};
    const xcb_atom_t request = x.atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extentsAtom = x.atom("_NET_FRAME_EXTENTS");
    switch (managerFor(x, request)) {
    case Manager::None: return {FrameAnswer::NoManager, {}};
    case Manager::Lacks: return {FrameAnswer::Unknown, {}};
    case Manager::Supports: break;
    }
    auto known = [](const std::vector<std::uint32_t> &v) {
        return FrameAnswer{FrameAnswer::Known, QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]))};
    };

    // Listen before asking, so the answer cannot slip by.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &mask);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(x.get(), 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x.get());

    const auto deadline = std::chrono::steady_clock::now() + FrameExtentsWait;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x.get())) {
            const bool answer = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY
                && reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == extentsAtom;
            std::free(event);
            if (answer) {
                const auto v = x.cardinals(window, extentsAtom, XCB_ATOM_CARDINAL);
                if (v.size() == 4)
                    return known(v);
            }
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !x.ok())
            break;
        pollfd fd{xcb_get_file_descriptor(x.get()), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
    // Some managers set the property without telling the window: read it once more.
    const auto v = x.cardinals(window, extentsAtom, XCB_ATOM_CARDINAL);
    if (v.size() == 4)
        return known(v);
    return {FrameAnswer::Unknown, {}};
}

QPoint centredFramePosition(const QRect &workArea, const QSize &client, const QMargins &frame)
{
    const QSize outer = client.grownBy(frame);
    const Point p = centredOrigin(
        {workArea.left(), workArea.top(), workArea.left() + workArea.width(), workArea.top() + workArea.height()},
        outer.width(), outer.height());
    return {p.x, p.y};
}

FrameAnswer::Kind showCentred(QWidget *window, const std::function<void()> &show)
{
    const QString platform = QGuiApplication::platformName();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (platform.startsWith(QLatin1String("wayland")) || !screen) {
        show();
        return FrameAnswer::Unknown;
    }
    FrameAnswer answer{FrameAnswer::NoManager, {}};
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11) {
        // The native window must exist on the server before another connection asks about it.
        const auto id = xcb_window_t(window->winId());
        QGuiApplication::sync();
        answer = askFrameExtents(id);
    }
    // The client area's own position. With a known frame (or none), Qt hands it to the
    // window manager with static gravity: the manager leaves the client where it is asked to
    // be and puts its frame around it, so the frame lands where it was computed to be.
    const QPoint framePosition = centredFramePosition(screen->availableGeometry(), window->size(), answer.frame);
    window->setGeometry(QRect(framePosition + QPoint(answer.frame.left(), answer.frame.top()), window->size()));
    if (!x11 || answer.kind != FrameAnswer::Unknown) {
        show();
        return answer.kind;
    }

    // A manager that cannot tell its frame is asked for centre gravity instead: the centre
    // of its frame goes where the centre of the client would be, and the client is centred.
    // Only the hints written while this window is shown are affected.
    centreGravityWanted = true;
    show();
    centreGravityWanted = false;
    return answer.kind;
}
