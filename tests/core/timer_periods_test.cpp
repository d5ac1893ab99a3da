// The Win32 timer's periods (platform/win32/TimerPeriods.h), given the moments that a real
// waitable timer gives only now and then: a signal a little before its moment, a second one
// within the same period (Wine's, on a busy machine), one seen only after a late tick.
// Counter units of a microsecond: a period of 20 ms that may signal 2 ms early.
#include "platform/win32/TimerPeriods.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr std::int64_t Started = 1000;
constexpr std::int64_t Period = 20000;
constexpr std::int64_t Early = 2000;

struct SignalCase {
    const char *name;
    std::int64_t handled; // when the last tick was handled (the start, before the first)
    std::int64_t now; // when the signal is seen
    bool tick;
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.name;
}

class TimerSignal : public ::testing::TestWithParam<SignalCase> { };

TEST_P(TimerSignal, BringsATickOnlyInALaterPeriod)
{
    const SignalCase &c = GetParam();
    EXPECT_EQ(TimerPeriods(Started, Period, Early).signalNew(Started + c.now, Started + c.handled), c.tick);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, TimerSignal,
    ::testing::Values(SignalCase{"TheFirstOnItsMoment", 0, Period, true},
                      SignalCase{"TheFirstALittleEarly", 0, Period - 1500, true},
                      SignalCase{"TheFirstJustWithinEarly", 0, Period - Early, true},
                      SignalCase{"MoreThanEarlyBeforeItsMomentIsNone", 0, Period - Early - 1, false},
                      SignalCase{"ASecondSignalWithinThePeriod", Period + 100, Period + 7000, false},
                      SignalCase{"ASecondSignalAfterATickHandledEarly", Period - 1500, Period + 300, false},
                      SignalCase{"TheNextPeriodsALittleEarly", Period + 100, 2 * Period - 1000, true},
                      SignalCase{"AMomentThatFellDueWhileTheLateTickWasHandled", 2 * Period + 15000, 2 * Period + 15100,
                                 false},
                      SignalCase{"TheOneAfterTheLateTick", 2 * Period + 15000, 3 * Period, true},
                      SignalCase{"AfterABusySpellOfPeriods", Period + 100, 3 * Period + 5000, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
