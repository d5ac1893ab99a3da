// Windows only: the message loop waits on the timer itself, but the system's own modal loops
// (a window moved or sized, a menu, a message box) run loops of their own that know nothing
// of it. Between enterModalLoop and leaveModalLoop the ticks come through such a loop too,
// on their phase, and once it has ended they come through the program's loop alone.
#include "platform/Timer.h"
#include "platform/win32/Win32.h"
#include "side/Side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Period = 20;

// A loop as the system's modal loops run one: it waits for messages and handles them.
void runSystemsLoop(double milliseconds)
{
    const double end = side::now() + milliseconds;
    for (double left = milliseconds; left > 0; left = end - side::now()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::ceil(left)), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

struct TickLog {
    TTimer timer;
    double started = 0;
    std::vector<double> at;
    TickLog()
    {
        timer.OnTimer = [this](TObject *) { at.push_back(side::now()); };
    }
    void start()
    {
        started = side::now();
        timer.SetInterval(std::uint32_t(Period));
    }
    // Ticks came one by one, none in a burst, from `from` on: each at the earliest at the
    // first whole period after the one before it. (A tick that a busy machine made late may
    // be followed by one on the period's phase a moment later; that is no burst.)
    void expectSpaced(std::size_t from) const
    {
        constexpr double Slack = 2; // milliseconds, for the clocks' granularity
        for (std::size_t i = std::max<std::size_t>(from, 1); i < at.size(); ++i) {
            const double nextDue = started + (std::floor((at[i - 1] - started + Slack) / Period) + 1) * Period;
            EXPECT_GE(at[i], nextDue - Slack) << "ticks " << i - 1 << " and " << i << " came in a burst";
        }
    }
};

struct ModalCase {
    const char *name;
    bool startedWithin; // the timer started while the modal loop already ran
    int nesting; // modal loops within each other
};

class ModalLoop : public ::testing::TestWithParam<ModalCase> { };

TEST_P(ModalLoop, TicksComeThroughTheSystemsLoopUntilItEnds)
{
    const ModalCase &c = GetParam();
    TickLog log;
    if (!c.startedWithin)
        log.start();
    for (int i = 0; i < c.nesting; ++i)
        enterModalLoop();
    if (c.startedWithin)
        log.start();
    ASSERT_TRUE(log.timer.isRunning());
    runSystemsLoop(15 * Period);
    for (int i = 0; i < c.nesting - 1; ++i)
        leaveModalLoop();
    runSystemsLoop(5 * Period); // the outer loop still runs
    const std::size_t modal = log.at.size();
    EXPECT_GE(modal, 10u) << "the ticks of 20 periods, through the system's loop";
    log.expectSpaced(0);

    leaveModalLoop();
    // Ended, the system's loop gets no more ticks (one posted as it ended may still come),
    // and the program's loop gets them again.
    runSystemsLoop(5 * Period);
    EXPECT_LE(log.at.size(), modal + 1) << "ticks still came through the system's loop after it ended";
    const std::size_t after = log.at.size();
    side::wait(10 * Period);
    EXPECT_GE(log.at.size(), after + 5) << "the program's loop did not get the ticks back";
    log.expectSpaced(after);
    log.timer.SetInterval(0);
}

INSTANTIATE_TEST_SUITE_P(Loops, ModalLoop,
                         ::testing::Values(ModalCase{"Entered", false, 1}, ModalCase{"TimerStartedWithin", true, 1},
                                           ModalCase{"Nested", false, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ModalLoop, AStoppedTimerTicksInNone)
{
    TickLog log;
    log.timer.SetInterval(std::uint32_t(Period));
    enterModalLoop();
    runSystemsLoop(3 * Period);
    log.timer.SetInterval(0);
    const std::size_t stopped = log.at.size();
    runSystemsLoop(5 * Period);
    leaveModalLoop();
    side::wait(5 * Period);
    EXPECT_EQ(log.at.size(), stopped);
}

} // namespace
