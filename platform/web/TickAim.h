// The web timer's decisions, pure arithmetic on the browser's monotonic clock, without the
// browser: at each run of its interval or of its timeout, whether a tick is due, and how the
// next is brought. A browser's interval that keeps the phase brings the ticks; one that
// comes too early or too late hands over to a timeout aimed at the next tick due, which
// starts the interval anew. So that a test can hand it the moments that no browser can be
// made to give on purpose: a run a few milliseconds early, the re-aiming timeout early, an
// interval that drifts.
#pragma once

#include <algorithm>
#include <cmath>

class TickAim {
public:
    // Milliseconds. Browsers count timers in whole milliseconds and may run one a little
    // early (Firefox does): so little early is on time, and more is waited out.
    static constexpr double EarlyEnough = 2;
    // Milliseconds. A run later than this puts the interval back on its phase: more than the
    // jitter of an interval that keeps it (Chromium's runs come up to some 3 ms late now and
    // then), and less than a drifting one gathers in a handful of ticks (Firefox's, about
    // half a millisecond a tick).
    static constexpr double LateEnough = 4;

    // What the side does after a run, besides the tick.
    enum class Then {
        KeepInterval, // the interval runs on
        StartInterval, // the timeout ran on time: an interval of the period from now
        AimTimeout, // the interval and the timeout give way to a timeout of `delay`
    };
    struct Step {
        bool tick = false;
        Then then = Then::KeepInterval;
        double delay = 0; // milliseconds, whole, for AimTimeout
        bool operator==(const Step &) const = default;
    };

    // The period starts at `now`: the first tick one full period on.
    void start(double now, double period)
    {
        m_start = now;
        m_period = period;
        m_due = now + period;
    }
    double period() const { return m_period; }
    double due() const { return m_due; }

    // The interval (byTimeout false) or the timeout ran at `now`.
    Step arrived(double now, bool byTimeout)
    {
        if (now < m_due - EarlyEnough)
            return {false, Then::AimTimeout, delayTo(now)}; // no tick yet
        const bool late = now > m_due + LateEnough;
        // The next tick is one period on; after a late one, the next still ahead, so that the
        // ones missed are not made up for.
        m_due += m_period;
        if (m_due <= now)
            m_due = m_start + (std::floor((now - m_start) / m_period) + 1) * m_period;
        if (late)
            return {true, Then::AimTimeout, delayTo(now)};
        return {true, byTimeout ? Then::StartInterval : Then::KeepInterval, 0};
    }

private:
    // Rounded up, the timeout never comes before the tick due.
    double delayTo(double now) const { return std::ceil(std::max(0.0, m_due - now)); }

    double m_start = 0;
    double m_period = 0;
    double m_due = 0;
};
