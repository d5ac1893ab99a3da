// The reference side of the timer, on the clock that tests move: each running timer knows
// when its next tick is due, and the event loop (EventLoop.cpp) delivers it.
#include "Headless.h"

#include <algorithm>

void TTimer::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

TTimer::Native *TTimer::createNative(TTimer &self)
{
    return new Native{self};
}

bool TTimer::startSystemTimer(std::uint32_t milliseconds)
{
    Native &n = *m_native;
    n.running = true;
    n.period = milliseconds;
    n.due = headless::now() + n.period; // one full period from now
    headless::runningTimers().push_back(&n);
    return true;
}

void TTimer::stopSystemTimer()
{
    Native &n = *m_native;
    n.running = false;
    auto &timers = headless::runningTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), &n), timers.end());
}
