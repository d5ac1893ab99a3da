// The reference side of the timer: a timer of the window system without a screen.
#include "Headless.h"

#include "platform/Timer.h"

struct TTimer::Native {
    headless::Handle system = 0; // 0 while no system timer runs
};

TTimer::Native *TTimer::createNative(TTimer &)
{
    return new Native{};
}

void TTimer::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

bool TTimer::startSystemTimer(std::uint32_t milliseconds)
{
    m_native->system = headless::startTimer(milliseconds, [this] { deliverTickNow(); });
    return true;
}

void TTimer::stopSystemTimer()
{
    headless::destroy(m_native->system);
    m_native->system = 0;
}
