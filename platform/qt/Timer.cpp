// The Qt side of the timer: a Qt precise timer that runs once, aimed at the next tick's
// moment on the phase of the start and aimed anew at each tick. Qt's own repeating timers
// keep the phase only while no tick comes more than a period late: after such a tick they
// start the period afresh from it, and every tick after it comes that much off the phase.
// Qt counts a timer in whole milliseconds and never runs one early: the wait is rounded
// up, so a tick comes up to a millisecond late; each is aimed at a moment counted from the
// start, so that the rounding never gathers beyond that millisecond. A tick that comes
// late (a busy loop) is followed by the next one due, never by a burst of the ones missed.
// While the prism stands nothing is pending.
#include "platform/Timer.h"

#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
} // namespace

struct TTimer::Native : QObject {
    explicit Native(TTimer &timer) : timer(timer) { }

    TTimer &timer;
    int id = 0; // the Qt timer that brings the next tick, or 0
    Clock::time_point start;
    Clock::duration period{};
    Clock::time_point due; // the next tick's moment

    void stop()
    {
        if (id != 0)
            killTimer(id);
        id = 0;
    }

    void aimAtDue(Clock::time_point now)
    {
        stop();
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
        id = startTimer(std::max(wait, std::chrono::milliseconds(0)), Qt::PreciseTimer);
    }

    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != id)
            return;
        const auto now = Clock::now();
        if (now < due) {
            aimAtDue(now); // no tick yet
            return;
        }
        // The next tick is one period on; after a late one, the next still ahead, so that
        // the ones missed are not made up for.
        due += period;
        if (due <= now)
            due = start + ((now - start) / period + 1) * period;
        aimAtDue(now);
        timer.deliverTickNow(); // may stop the timer, and with it what was just set
    }
};

void TTimer::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

TTimer::Native *TTimer::createNative(TTimer &self)
{
    return new Native(self);
}

bool TTimer::startSystemTimer(std::uint32_t milliseconds)
{
    Native &n = *m_native;
    n.start = Clock::now();
    n.period = std::chrono::milliseconds(milliseconds);
    n.due = n.start + n.period; // the first tick one full period from now
    n.aimAtDue(n.start);
    return n.id != 0;
}

void TTimer::stopSystemTimer()
{
    m_native->stop();
}
