// The timer's Interval rules on the Qt side: the same value does nothing, another one
// starts a new period, 0 stops it; a missing system timer; ticks by the clock.
#include "FormFixture.h"
#include "platform/Exception.h"

#include <QElapsedTimer>

namespace {

TEST(TimerRules, IntervalChangesStartStopOrLeaveThePeriod)
{
    TestTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](TObject *) { ++ticks; };
    EXPECT_FALSE(timer.deliverTickNow()) << "no ticks at interval 0";
    timer.SetInterval(20);
    EXPECT_TRUE(timer.isRunning());
    timer.SetInterval(20);
    EXPECT_EQ(timer.starts, 1) << "the same value must not restart the period";
    timer.SetInterval(30);
    EXPECT_EQ(timer.starts, 2) << "a new value starts a new period";
    EXPECT_TRUE(timer.deliverTickNow());
    EXPECT_EQ(ticks, 1);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.deliverTickNow());

    timer.exhausted = true;
    try {
        timer.SetInterval(20);
        ADD_FAILURE() << "expected an error";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "Nicht genügend Timer verfügbar");
    }
    EXPECT_EQ(timer.Interval(), 20u) << "the new value stays all the same";
    EXPECT_FALSE(timer.isRunning());
    timer.exhausted = false;
    timer.SetInterval(20);
    EXPECT_FALSE(timer.isRunning()) << "setting the value it already has does nothing";
}

TEST(TimerRules, TheFirstTickComesOnePeriodAfterStartingAndTicksAreNotStoredUp)
{
    constexpr int Period = 100;
    TTimer timer;
    std::vector<qint64> at;
    QElapsedTimer clock;
    timer.OnTimer = [&](TObject *) { at.push_back(clock.elapsed()); };
    clock.start();
    timer.SetInterval(Period);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !at.empty(); }, 5000));
    EXPECT_GE(at.front(), Period - 1) << "a tick came before one full period";
    // Keep the loop busy for five periods: afterwards one tick falls due, not five.
    at.clear();
    const qint64 busyUntil = clock.elapsed() + qint64(5) * Period;
    while (clock.elapsed() < busyUntil) { }
    QTest::qWait(Period / 5);
    EXPECT_EQ(at.size(), 1u);
    timer.SetInterval(0);
}

} // namespace
