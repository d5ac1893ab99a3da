// Which period of the Win32 timer a moment belongs to, and whether a signal of the waitable
// timer brings a tick: pure arithmetic on the performance counter's units, without Windows,
// so that a test can hand it the moments that no real timer can be made to give (one that
// signals twice within a period, or a little before its moment).
#pragma once

#include <cstdint>

class TimerPeriods {
public:
    // `period` and `early` in counter units; the timer may signal up to `early` before its
    // moment, which then counts as that moment.
    TimerPeriods(std::int64_t started, std::int64_t period, std::int64_t early)
        : m_started(started), m_period(period), m_early(early)
    {
    }

    // The period that `moment` lies in, taken up to `early` ahead: 0 until the first tick's
    // moment, then 1, 2, ...
    std::int64_t periodOf(std::int64_t moment) const { return (moment - m_started + m_early) / m_period; }

    // Whether a signal seen at `now` brings a tick, the last tick having been handled at
    // `handled` (the start, before the first): only if it lies in a later period. Whoever
    // waits may see a moment that fell due while the loop was busy only after the late tick
    // was handled: that moment's tick came already, and another would come right behind it.
    // And a tick handled just before its moment belongs to it: a timer that signals again
    // within the same period (Wine's, on a busy machine) brings no second one.
    bool signalNew(std::int64_t now, std::int64_t handled) const { return periodOf(now) > periodOf(handled); }

private:
    std::int64_t m_started;
    std::int64_t m_period;
    std::int64_t m_early;
};
