// Where the window goes and which window system it talks to: the arithmetic of centring a
// frame on a work area, and the choice made before Qt starts.
#include "platform/qt/WindowPlacement.h"
#include "platform/qt/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct CentringCase {
    const char *name;
    QRect workArea;
    QSize client;
    QMargins frame; // left, top, right, bottom
    QPoint frameTopLeft;
};

class Centring : public ::testing::TestWithParam<CentringCase> { };

TEST_P(Centring, PutsTheFramesMiddleOnTheWorkAreasMiddle)
{
    const CentringCase &c = GetParam();
    EXPECT_EQ(centredFramePosition(c.workArea, c.client, c.frame), c.frameTopLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, Centring,
                         ::testing::Values(
                             // 1024 - 180 = 844 and 768 - 276 = 492: both even.
                             CentringCase{"NoFrame", {0, 0, 1024, 768}, {180, 276}, {}, {422, 246}},
                             // metacity's frame: a 37-pixel title bar only. 768 - 313 = 455 is odd: the extra pixel
                             // goes below.
                             CentringCase{"TitleBarOnly", {0, 0, 1024, 768}, {180, 276}, {0, 37, 0, 0}, {422, 227}},
                             // icewm's, with a panel of 26 rows at the bottom.
                             CentringCase{"FrameAndPanel", {0, 0, 1024, 742}, {180, 276}, {5, 24, 5, 5}, {417, 218}},
                             // A work area that starts right of a left-hand panel and below a top bar.
                             CentringCase{"OffsetWorkArea", {64, 32, 960, 736}, {180, 276}, {1, 20, 1, 5}, {453, 249}},
                             // The 661 x 451 window after a clash error, on a small screen: it overhangs evenly.
                             CentringCase{"LargerThanTheArea", {0, 0, 640, 480}, {661, 451}, {5, 24, 5, 5}, {-15, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Sets the variables of one case, and puts the test's own environment back afterwards.
class Environment {
public:
    Environment()
    {
        for (const char *name : Names) {
            const char *value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    static constexpr const char *Names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY"};

private:
    std::vector<std::pair<const char *, std::optional<std::string>>> m_saved;
};

struct SystemCase {
    const char *name;
    const char *platform; // QT_QPA_PLATFORM before, or nullptr
    const char *wayland; // WAYLAND_DISPLAY
    const char *session; // XDG_SESSION_TYPE
    const char *display; // DISPLAY
    const char *chosen; // QT_QPA_PLATFORM after, or nullptr
};

class WindowSystem : public ::testing::TestWithParam<SystemCase> { };

TEST_P(WindowSystem, UsesXWaylandUnderWaylandUnlessTheUserChose)
{
    const SystemCase &c = GetParam();
    Environment environment;
    const char *values[] = {c.platform, c.wayland, c.session, c.display};
    for (std::size_t i = 0; i < 4; ++i)
        if (values[i])
            setenv(Environment::Names[i], values[i], 1);
    chooseWindowSystem();
    const char *after = std::getenv("QT_QPA_PLATFORM");
    if (c.chosen)
        EXPECT_STREQ(after, c.chosen);
    else
        EXPECT_EQ(after, nullptr) << after;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSystem,
    ::testing::Values(SystemCase{"X11Session", nullptr, nullptr, "x11", ":0", nullptr},
                      SystemCase{"WaylandWithXWayland", nullptr, "wayland-0", "wayland", ":0", "xcb"},
                      SystemCase{"WaylandSocketOnly", nullptr, "wayland-0", nullptr, ":1", "xcb"},
                      SystemCase{"WaylandSessionDefaultSocket", nullptr, nullptr, "wayland", ":0", "xcb"},
                      SystemCase{"WaylandWithoutXWayland", nullptr, "wayland-0", "wayland", nullptr, nullptr},
                      SystemCase{"UserChoseWayland", "wayland", "wayland-0", "wayland", ":0", "wayland"},
                      SystemCase{"UserChoseOffscreen", "offscreen", nullptr, nullptr, nullptr, "offscreen"},
                      SystemCase{"EmptyChoiceIsNoChoice", "", "wayland-0", "wayland", ":0", "xcb"},
                      // Set but empty is not set: no Wayland socket, or no X server to fall back on.
                      SystemCase{"EmptyWaylandSocketIsNone", nullptr, "", "x11", ":0", nullptr},
                      SystemCase{"EmptyDisplayIsNoXWayland", nullptr, "wayland-0", "wayland", "", nullptr},
                      SystemCase{"NoDisplayAtAll", nullptr, nullptr, nullptr, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
