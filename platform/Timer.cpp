// The Interval rules, the same on every side; each side provides the system timer.
#include "Timer.h"

#include "Application.h"
#include "Exception.h"

TTimer::TTimer(TComponent *owner) : TComponent(owner), m_native(createNative(*this))
{
}

TTimer::~TTimer()
{
    // No tick may come once the timer is gone.
    if (m_running)
        TTimer::stopSystemTimer();
}

void TTimer::SetInterval(std::uint32_t milliseconds)
{
    // The same value leaves a running period alone: the rhythm of the ticks stays as it is.
    if (milliseconds == m_interval)
        return;
    if (m_running) {
        stopSystemTimer();
        m_running = false;
    }
    m_interval = milliseconds;
    if (m_interval == 0)
        return;
    m_running = startSystemTimer(m_interval);
    if (!m_running)
        throw Exception("Nicht genügend Timer verfügbar");
}

bool TTimer::deliverTickNow()
{
    if (!m_running)
        return false;
    if (OnTimer)
        runHandler([this] { OnTimer(this); });
    return true;
}
