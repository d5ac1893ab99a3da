// The web side of the timer: a chain of browser timeouts aimed at the start of the period
// plus whole periods, so that the ticks keep their phase. A tick that comes late (a busy
// page, a hidden tab that the browser slows down) is followed by the next one due, never by
// a burst of the ones missed. While the prism stands no timeout is pending.
#include "platform/Timer.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

#include <cmath>

namespace {
constexpr double EarlyEnough = 2; // milliseconds
} // namespace

struct TTimer::Native {
    explicit Native(TTimer &timer) : timer(timer) { }
    TTimer &timer;
    int timeout = 0; // the pending browser timeout, or 0
    double start = 0; // milliseconds, the browser's monotonic clock
    double period = 0;
    double due = 0; // the next tick's time

    void schedule(double now)
    {
        // Browsers count timeouts in whole milliseconds and may cut a fraction off: rounded
        // up, the timeout never comes before the tick is due.
        timeout = emscripten_set_timeout(fire, std::ceil(std::max(0.0, due - now)), this);
    }

    static void fire(void *self)
    {
        auto &n = *static_cast<Native *>(self);
        n.timeout = 0;
        const double now = emscripten_get_now();
        // A browser may run a timeout a little early (Firefox does): so little is on time;
        // more is waited out.
        if (now < n.due - EarlyEnough) {
            n.schedule(now);
            return;
        }
        // The next tick is one period on; after a late one, the next still ahead, so that
        // the ones missed are not made up for.
        n.due += n.period;
        if (n.due <= now)
            n.due = n.start + (std::floor((now - n.start) / n.period) + 1) * n.period;
        n.schedule(now);
        n.timer.deliverTickNow(); // may stop the timer, and with it the timeout just set
    }
};

void TTimer::NativeDeleter::operator()(Native *native) const
{
    if (native->timeout != 0)
        emscripten_clear_timeout(native->timeout);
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
    n.schedule(n.start);
    return n.timeout != 0;
}

void TTimer::stopSystemTimer()
{
    Native &n = *m_native;
    if (n.timeout != 0) {
        emscripten_clear_timeout(n.timeout);
        n.timeout = 0;
    }
}
