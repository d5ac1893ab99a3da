// The timer over Qt's precise timers: their periods keep their phase, and a late tick is
// not followed by a burst of catch-up ticks.
#include "Timer.h"

#include "ErrorDisplay.h"
#include "Exception.h"

#include <QTimerEvent>

#include <chrono>

Timer::~Timer()
{
    stopSystemTimer();
}

void Timer::SetInterval(std::uint32_t milliseconds)
{
    // The same value leaves a running period alone: the rhythm of the ticks stays as it is.
    if (milliseconds == m_interval)
        return;
    stopSystemTimer();
    m_interval = milliseconds;
    if (m_interval == 0)
        return;
    m_timerId = startSystemTimer(m_interval);
    if (m_timerId == 0)
        throw Exception("Nicht genügend Timer verfügbar");
}

int Timer::startSystemTimer(std::uint32_t milliseconds)
{
    return startTimer(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer);
}

void Timer::stopSystemTimer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void Timer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    deliverTickNow();
}

bool Timer::deliverTickNow()
{
    if (m_timerId == 0)
        return false;
    // An error in the handler ends the handler, not the program: it goes to the error box.
    if (OnTimer)
        runHandler(OnTimer);
    return true;
}
