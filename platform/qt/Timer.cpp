// The Qt side of the timer: a Qt precise timer, whose periods keep their phase and after a
// late tick go on without a burst of catch-up ticks.
#include "platform/Timer.h"

#include <QObject>
#include <QTimerEvent>

#include <chrono>

struct TTimer::Native : QObject {
    explicit Native(TTimer &timer) : timer(timer) { }
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == id)
            timer.deliverTickNow();
    }
    TTimer &timer;
    int id = 0;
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
    m_native->id = m_native->startTimer(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer);
    return m_native->id != 0;
}

void TTimer::stopSystemTimer()
{
    if (m_native->id != 0) {
        m_native->killTimer(m_native->id);
        m_native->id = 0;
    }
}
