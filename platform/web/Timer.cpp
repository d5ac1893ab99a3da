// The web side of the timer: a browser interval of the period, held to the phase of the
// start. An interval costs the page less than a timeout set anew every tick, but not every
// browser keeps its phase: Chromium runs an interval at the start plus whole periods,
// Firefox each run a period after the one before, so that every late run moves all that
// follow. A tick that comes too early or too late therefore hands over to a timeout aimed at
// the next tick due, which starts the interval anew. A tick that comes late (a busy page, a
// hidden tab that the browser slows down) is followed by the next one due, never by a burst
// of the ones missed. While the prism stands nothing is pending.
#include "Web.h"

#include "TickAim.h"
#include "platform/Timer.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

struct TTimer::Native {
    explicit Native(TTimer &timer) : timer(timer) { }
    TTimer &timer;
    int interval = 0; // the browser interval that brings the ticks, or 0
    int timeout = 0; // the timeout that starts it on the phase, or 0
    TickAim aim; // when the ticks are due, and how each run hands on (TickAim.h)

    void stop()
    {
        if (interval != 0)
            emscripten_clear_interval(interval);
        if (timeout != 0)
            emscripten_clear_timeout(timeout);
        interval = 0;
        timeout = 0;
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
        const TickAim::Step step = aim.arrived(emscripten_get_now(), byTimeout);
        if (step.then == TickAim::Then::AimTimeout) {
            stop();
            timeout = emscripten_set_timeout(fromTimeout, step.delay, this);
        } else if (step.then == TickAim::Then::StartInterval) {
            interval = emscripten_set_interval(fromInterval, aim.period(), this);
        }
        if (!step.tick)
            return;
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
    n.aim.start(emscripten_get_now(), milliseconds); // the first tick one full period from now
    n.interval = emscripten_set_interval(Native::fromInterval, n.aim.period(), &n);
    return n.interval != 0;
}

void TTimer::stopSystemTimer()
{
    m_native->stop();
}
