// A timer for tests: it counts the system timers it starts and stops, can be told to find
// none, and can be told to tick only when the test says so (deliverTickNow), so that letting
// the loop run (to paint, say) brings no tick the test did not ask for.
#pragma once

#include "platform/Timer.h"

class TestTimer : public TTimer {
public:
    bool exhausted = false;
    bool followsClock = true;
    int starts = 0;
    int stops = 0;

protected:
    bool startSystemTimer(std::uint32_t milliseconds) override
    {
        if (exhausted)
            return false;
        ++starts;
        return !followsClock || TTimer::startSystemTimer(milliseconds);
    }
    void stopSystemTimer() override
    {
        ++stops;
        TTimer::stopSystemTimer();
    }
};
