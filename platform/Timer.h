// The periodic timer, driven by one property, Interval, in milliseconds. Part of the
// contract between the program and each side of the platform layer, built as Controls.h
// describes; the side provides the system timer under it ("side:"), and keeps these rules:
// - ticks arrive as events of the event loop on the user-interface thread, each after the
//   previous handler has returned;
// - the first tick comes one full period after the system timer was started, then one
//   every period on the same phase;
// - ticks that fall due while the loop is busy are not stored up: the next tick comes when
//   the loop is free, and the one after it on the old phase;
// - once stopped, no tick comes, not even one that was due before.
// The shared part keeps the Interval rules: 0 means no system timer at all; setting the
// value it already has does nothing; any other value ends the current period at once and
// starts a new one.
#pragma once

#include "Components.h"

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
    // the animation without waiting for the clock, and is what a side calls on each tick.
    // Returns whether a tick was delivered.
    bool deliverTickNow();

    // side: what the side keeps of a timer, defined where the side's code can see it.
    struct Native;
    Native &native() const { return *m_native; }

protected:
    // side: starts the system timer with this period, or returns false when the system has
    // none to give. Tests override it to find no timer.
    virtual bool startSystemTimer(std::uint32_t milliseconds);
    // side: stops the system timer; no tick comes after it.
    virtual void stopSystemTimer();

private:
    struct NativeDeleter {
        // side: frees what createNative made; the system timer is stopped already.
        void operator()(Native *native) const;
    };
    // side: what the side needs before a system timer can start (no timer runs yet).
    static Native *createNative(TTimer &self);

    std::uint32_t m_interval = 0;
    bool m_running = false;
    std::unique_ptr<Native, NativeDeleter> m_native;
};
