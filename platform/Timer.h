// The periodic timer: ticks arrive as events of the event loop on the user-interface thread,
// driven by one property, Interval, in milliseconds. 0 means no ticks; setting the value it
// already has does nothing; any other value ends the current period at once and starts a
// new one, whose first tick comes one full period later. Ticks that fall due while the loop
// is busy are not stored up. Part of the platform layer's contract: each side provides the
// system timer under it.
#pragma once

#include "Controls.h"

#include <cstdint>
#include <memory>

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent *owner = nullptr);
    ~TTimer() override;

    std::uint32_t Interval() const { return m_interval; }
    // Throws Exception("Nicht genügend Timer verfügbar") when the system cannot provide a
    // timer; the new value is kept all the same, without a running period.
    void SetInterval(std::uint32_t milliseconds);

    // Called once per period; an error it raises goes to the error display.
    TNotifyEvent OnTimer;

    // Whether a period is running (Interval may be non-zero without one after a failure).
    bool isRunning() const { return m_running; }

    // Delivers one tick as the system timer would, if a period is running; lets tests step
    // the animation without waiting for the clock. Returns whether a tick was delivered.
    bool deliverTickNow();

    struct Native;

protected:
    // side: starts the system timer with this period, or returns false when the system has
    // none to give; stops it. Tests override them to find no timer.
    virtual bool startSystemTimer(std::uint32_t milliseconds);
    virtual void stopSystemTimer();

private:
    struct NativeDeleter {
        void operator()(Native *native) const;
    };

    std::uint32_t m_interval = 0;
    bool m_running = false;
    std::unique_ptr<Native, NativeDeleter> m_native;
};
