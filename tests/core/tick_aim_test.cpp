// The web timer's decisions (platform/web/TickAim.h), given the moments that no browser can
// be made to give on purpose: runs a little and more than a little early or late, the
// re-aiming timeout itself early, a busy page, an interval that drifts as Firefox's does.
#include "platform/web/TickAim.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by GoogleTest beside the type it prints.
void PrintTo(const TickAim::Step &s, std::ostream *os)
{
    const char *then[] = {"keep the interval", "start an interval", "aim a timeout"};
    *os << (s.tick ? "tick, " : "no tick, ") << then[int(s.then)] << " (" << s.delay << " ms)";
}

namespace {

using Then = TickAim::Then;
using Step = TickAim::Step;

struct BrowserRun {
    double at; // milliseconds after the start
    bool byTimeout;
    Step expected;
    double dueAfter; // the next tick's moment after the run
};

// One period of 20 ms after another, each run as the browser may bring it.
TEST(TickAim, KeepsThePhaseThroughEveryKindOfRun)
{
    const BrowserRun runs[] = {
        {20.3, false, {true, Then::KeepInterval, 0}, 40}, // on time
        {41.5, false, {true, Then::KeepInterval, 0}, 60}, // a little late
        {58.5, false, {true, Then::KeepInterval, 0}, 80}, // a little early
        {84.5, false, {true, Then::AimTimeout, 16}, 100}, // more than 4 ms late: back on the phase
        {100.2, true, {true, Then::StartInterval, 0}, 120}, // the timeout on time starts the interval
        {117.5, false, {false, Then::AimTimeout, 3}, 120}, // more than 2 ms early: waited out, not lost
        {118.5, true, {true, Then::StartInterval, 0}, 140}, // its timeout a little early is on time
        {136, false, {false, Then::AimTimeout, 4}, 140}, // early again
        {137.5, true, {false, Then::AimTimeout, 3}, 140}, // and the timeout too: aimed again, never dropped
        {140.1, true, {true, Then::StartInterval, 0}, 160},
        {215, false, {true, Then::AimTimeout, 5}, 220}, // a busy page: one tick, then the next one due
        {220, true, {true, Then::StartInterval, 0}, 240},
    };
    constexpr double Start = 1000;
    TickAim aim;
    aim.start(Start, 20);
    EXPECT_EQ(aim.due(), Start + 20);
    for (const BrowserRun &run : runs) {
        SCOPED_TRACE(testing::Message() << "the " << (run.byTimeout ? "timeout" : "interval") << " at " << run.at);
        EXPECT_EQ(aim.arrived(Start + run.at, run.byTimeout), run.expected);
        EXPECT_EQ(aim.due(), Start + run.dueAfter);
    }
}

// An interval that runs each time a period after the last run, 0.15 ms late every time,
// brings every tick, and is put back on the phase as soon as it runs more than 4 ms late,
// after 27 ticks, not when it is a period late.
TEST(TickAim, PutsADriftingIntervalBackOnThePhase)
{
    TickAim aim;
    aim.start(0, 20);
    double at = 0;
    int k = 0;
    Step step;
    do {
        at += 20.15;
        ++k;
        step = aim.arrived(at, false);
        ASSERT_TRUE(step.tick) << "tick " << k << " at " << at << " was lost";
    } while (step.then == Then::KeepInterval && k < 100);
    EXPECT_EQ(k, 27) << "put back on the phase only " << at - 20 * k << " ms late";
    EXPECT_EQ(step, (Step{true, Then::AimTimeout, 16}));
    EXPECT_EQ(aim.due(), 20 * 28);
    EXPECT_EQ(aim.arrived(20 * 28 + 0.1, true), (Step{true, Then::StartInterval, 0}));
}

} // namespace
