// Placing the window on a real X server whose window manager the test plays itself: one that
// has gone and left its check window's id behind, one that claims the frame request and
// never answers, one that answers, and one that lacks the request. Runs in an X server with
// no window manager of its own (run_in_x11.sh none).
#include "platform/qt/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <thread>
#include <vector>

// Rectangles in failure messages as x, y, width and height.
void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

using Clock = std::chrono::steady_clock;

// A connection of the test's own, the manager's side.
class Connection {
public:
    Connection() : c(xcb_connect(nullptr, nullptr)) { }
    ~Connection() { xcb_disconnect(c); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *r
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    void set(xcb_window_t w, const char *property, xcb_atom_t type, const std::vector<std::uint32_t> &values) const
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(property), type, 32, std::uint32_t(values.size()),
                            values.data());
    }
    xcb_window_t newWindow() const
    {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }
    std::vector<std::uint32_t> get(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const
    {
        xcb_get_property_reply_t *r
            = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 64), nullptr);
        std::vector<std::uint32_t> v;
        if (r && r->format == 32) {
            const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(r));
            v.assign(data, data + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return v;
    }
    void sync() const { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t *c;
};

// Announces an EWMH manager on the root window: a check window that names itself, and the
// features it supports.
void announceManager(const Connection &m, bool offersFrameRequest)
{
    const xcb_window_t check = m.newWindow();
    m.set(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    m.set(m.root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    std::vector<std::uint32_t> supported{m.atom("_NET_WM_NAME")};
    if (offersFrameRequest)
        supported.push_back(m.atom("_NET_REQUEST_FRAME_EXTENTS"));
    m.set(m.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM, supported);
    m.sync();
}

class X11Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb") << "run this test in an X server";
        clearRoot();
        window.resize(180, 276);
    }
    void TearDown() override { clearRoot(); }

    // No manager, and nothing left by one.
    static void clearRoot()
    {
        Connection x;
        for (const char *p : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"})
            xcb_delete_property(x.c, x.root(), x.atom(p));
        x.sync();
    }

    // What the manager said, and how long the asking took.
    FrameAnswer ask(double &ms)
    {
        const auto id = window.winId();
        QGuiApplication::sync();
        const Clock::time_point t = Clock::now();
        const FrameAnswer answer = askFrameExtents(id);
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        return answer;
    }

    FrameAnswer::Kind show()
    {
        return showCentred(&window, [this] { window.QWidget::setVisible(true); });
    }

    // The window's gravity as its hints tell the manager.
    std::uint32_t gravityInHints()
    {
        Connection x;
        const auto hints = x.get(xcb_window_t(window.winId()), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
        if (hints.size() < 18 || !(hints[0] & XCB_ICCCM_SIZE_HINT_P_WIN_GRAVITY))
            return XCB_GRAVITY_NORTH_WEST; // the ICCCM default
        return hints[17];
    }

    // Where the window is on the screen, by the X server (no manager moves it here).
    QRect onScreen()
    {
        Connection x;
        xcb_get_geometry_reply_t *g
            = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, xcb_window_t(window.winId())), nullptr);
        QRect r = g ? QRect(g->x, g->y, g->width, g->height) : QRect();
        std::free(g);
        return r;
    }

    QRect centredClient() const
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return {centredFramePosition(area, {180, 276}, {}), QSize(180, 276)};
    }

    QWidget window;
};

TEST_F(X11Placement, ACheckWindowLeftByAManagerThatHasGoneMeansNoManager)
{
    {
        // A manager that announced everything, then went without cleaning up: its check
        // window went with its connection, the root's properties stayed.
        Connection gone;
        announceManager(gone, true);
    }
    double ms = 0;
    const FrameAnswer answer = ask(ms);
    EXPECT_EQ(answer.kind, FrameAnswer::NoManager);
    EXPECT_EQ(answer.frame, QMargins());
    EXPECT_LT(ms, 400) << "nobody is there to answer, so nothing is waited for";
    EXPECT_EQ(show(), FrameAnswer::NoManager);
    EXPECT_EQ(onScreen(), centredClient());
}

TEST_F(X11Placement, ACheckWindowThatDoesNotNameItselfMeansNoManager)
{
    // The root names a live window that is no manager's check window (say, an id reused).
    Connection other;
    const xcb_window_t unrelated = other.newWindow();
    other.set(other.root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {unrelated});
    other.set(other.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM, {other.atom("_NET_REQUEST_FRAME_EXTENTS")});
    other.sync();
    double ms = 0;
    EXPECT_EQ(ask(ms).kind, FrameAnswer::NoManager);
    EXPECT_LT(ms, 400);
}

TEST_F(X11Placement, AManagerThatNeverAnswersDelaysTheWindowByTheBoundOnlyAndStillCentresIt)
{
    Connection silent; // stays connected, claims the request, and never answers
    announceManager(silent, true);
    const Clock::time_point t = Clock::now();
    EXPECT_EQ(show(), FrameAnswer::Unknown);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    EXPECT_GE(ms, 450) << "a manager gets its half second to answer";
    EXPECT_LT(ms, 2000) << "and no more: start-up must not hang on it";
    EXPECT_TRUE(window.isVisible());
    // Without the frame, the manager is asked to centre the frame on the client's centre.
    EXPECT_EQ(gravityInHints(), std::uint32_t(XCB_GRAVITY_CENTER));
    EXPECT_EQ(onScreen(), centredClient());
}

TEST_F(X11Placement, AManagerThatLacksTheRequestIsAskedForCentreGravityAtOnce)
{
    Connection kwinLike;
    announceManager(kwinLike, false);
    const Clock::time_point t = Clock::now();
    EXPECT_EQ(show(), FrameAnswer::Unknown);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    EXPECT_LT(ms, 400) << "nothing to wait for";
    EXPECT_EQ(gravityInHints(), std::uint32_t(XCB_GRAVITY_CENTER));
    EXPECT_EQ(onScreen(), centredClient());
    // Later hints, written by Qt as the window changes, go back to what Qt itself expects.
    window.resize(200, 300);
    QGuiApplication::sync();
    EXPECT_EQ(gravityInHints(), std::uint32_t(XCB_GRAVITY_STATIC));
}

TEST_F(X11Placement, AManagerThatAnswersGivesTheFrameAndTheClientGoesInsideTheCentredFrame)
{
    // The manager's side: it takes the root's requests, as a manager does, and answers the
    // frame request with a frame of 5, 24, 5, 5 (left, top, right, bottom).
    Connection manager;
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(manager.c, manager.root(), XCB_CW_EVENT_MASK, &redirect);
    announceManager(manager, true);
    const xcb_atom_t request = manager.atom("_NET_REQUEST_FRAME_EXTENTS");
    std::atomic<bool> done{false};
    std::thread answering([&] {
        while (!done) {
            xcb_generic_event_t *e = xcb_poll_for_event(manager.c);
            if (!e) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const auto type = e->response_type & 0x7F;
            if (type == XCB_CLIENT_MESSAGE && reinterpret_cast<xcb_client_message_event_t *>(e)->type == request) {
                manager.set(reinterpret_cast<xcb_client_message_event_t *>(e)->window, "_NET_FRAME_EXTENTS",
                            XCB_ATOM_CARDINAL, {5, 5, 24, 5});
                xcb_flush(manager.c);
            } else if (type == XCB_MAP_REQUEST) {
                xcb_map_window(manager.c, reinterpret_cast<xcb_map_request_event_t *>(e)->window);
                xcb_flush(manager.c);
            } else if (type == XCB_CONFIGURE_REQUEST) {
                const auto *r = reinterpret_cast<xcb_configure_request_event_t *>(e);
                const std::uint32_t values[] = {std::uint32_t(r->x), std::uint32_t(r->y), r->width, r->height};
                xcb_configure_window(manager.c, r->window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                         | XCB_CONFIG_WINDOW_HEIGHT,
                                     values);
                xcb_flush(manager.c);
            }
            std::free(e);
        }
    });
    EXPECT_EQ(show(), FrameAnswer::Known);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect client(centredFramePosition(area, {180, 276}, {5, 24, 5, 5}) + QPoint(5, 24), QSize(180, 276));
    // The manager carries out the window's requests in its own time.
    for (int i = 0; i < 200 && onScreen() != client; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    done = true;
    answering.join();
    EXPECT_EQ(onScreen(), client);
    EXPECT_EQ(gravityInHints(), std::uint32_t(XCB_GRAVITY_STATIC));
}

} // namespace
