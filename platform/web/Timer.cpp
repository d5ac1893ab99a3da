// The web side of the timer: a browser interval of the period, held to the phase of the
// start. An interval costs the page less than a timeout set anew every tick, but not every
// browser keeps its phase: Chromium runs an interval at the start plus whole periods,
// Firefox each run a period after the one before, so that every late run moves all that
// follow. A tick that comes too early or too late therefore hands over to a timeout aimed at
// the next tick due, which starts the interval anew. A tick that comes late (a busy page, a
// hidden tab that the browser slows down) is followed by the next one due, never by a burst
// of the ones missed. While the prism stands nothing is pending.
#include "Web.h"

#include "platform/Timer.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

#include <cmath>

namespace {
// Milliseconds. Browsers count timers in whole milliseconds and may run one a little early
// (Firefox does): so little early is on time, and more is waited out.
constexpr double EarlyEnough = 2;
// Milliseconds. A run later than this puts the interval back on its phase: more than the
// jitter of an interval that keeps it (Chromium's runs come up to some 3 ms late now and
// then), and less than a drifting one gathers in a handful of ticks (Firefox's, about
// half a millisecond a tick).
constexpr double LateEnough = 4;
} // namespace

struct TTimer::Native {
    explicit Native(TTimer &timer) : timer(timer) { }
    TTimer &timer;
    int interval = 0; // the browser interval that brings the ticks, or 0
    int timeout = 0; // the timeout that starts it on the phase, or 0
    double start = 0; // milliseconds, the browser's monotonic clock
    double period = 0;
    double due = 0; // the next tick's time

    void stop()
    {
        if (interval != 0)
            emscripten_clear_interval(interval);
        if (timeout != 0)
            emscripten_clear_timeout(timeout);
        interval = 0;
        timeout = 0;
    }

    // The interval gives way to a timeout aimed at the tick due. Rounded up, the timeout
    // never comes before it.
    void aimAtDue(double now)
    {
        stop();
        timeout = emscripten_set_timeout(fromTimeout, std::ceil(std::max(0.0, due - now)), this);
    }

    static void fromInterval(void *self) { static_cast<Native *>(self)->arrived(false); }

    static void fromTimeout(void *self)
    {
        auto &n = *static_cast<Native *>(self);
        n.timeout = 0;
        n.arrived(true);
    }

    void arrived(bool byTimeout)
    {
        const double now = emscripten_get_now();
        if (now < due - EarlyEnough) {
            aimAtDue(now); // no tick yet
            return;
        }
        const bool late = now > due + LateEnough;
        // The next tick is one period on; after a late one, the next still ahead, so that the
        // ones missed are not made up for.
        due += period;
        if (due <= now)
            due = start + (std::floor((now - start) / period) + 1) * period;
        if (late)
            aimAtDue(now);
        else if (byTimeout)
            interval = emscripten_set_interval(fromInterval, period, this);
        const PaintingAtTheTicksEnd painting;
        timer.deliverTickNow(); // may stop the timer, and with it what was just set
    }
};

void TTimer::NativeDeleter::operator()(Native *native) const
{
    native->stop();
    delete native;
}

TTimer::Native *TTimer::createNative(TTimer &self)
{
    return new Native(self);
}

bool TTimer::startSystemTimer(std::uint32_t milliseconds)
{
    Native &n = *m_native;
    n.start = emscripten_get_now();
    n.period = milliseconds;
    n.due = n.start + n.period; // the first tick one full period from now
    n.interval = emscripten_set_interval(Native::fromInterval, n.period, &n);
    return n.interval != 0;
}

void TTimer::stopSystemTimer()
{
    m_native->stop();
}
