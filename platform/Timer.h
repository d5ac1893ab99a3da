// The periodic timer: ticks arrive as events of Qt's event loop on the UI thread, driven by
// one property, Interval, in milliseconds. 0 means no ticks; setting the value it already
// has does nothing; any other value ends the current period and starts a new one.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class Timer : public QObject {
public:
    explicit Timer(QObject *parent = nullptr) : QObject(parent) { }
    ~Timer() override;

    std::uint32_t Interval() const { return m_interval; }
    // Throws Exception("Nicht genügend Timer verfügbar") when the system cannot provide a
    // timer; the new value is kept all the same, without a running period.
    void SetInterval(std::uint32_t milliseconds);

    // Called once per period; ticks that fall due while the loop is busy are not stored up.
    std::function<void()> OnTimer;

    // Whether a period is running (Interval may be non-zero without one after a failure).
    bool isRunning() const { return m_timerId != 0; }

    // Delivers one tick as the system timer would, if a period is running; lets tests step
    // the animation without waiting for the clock. Returns whether a tick was delivered.
    bool deliverTickNow();

protected:
    // Starts a system timer and returns its id, or 0 when the system has none to give.
    virtual int startSystemTimer(std::uint32_t milliseconds);
    void timerEvent(QTimerEvent *event) override;

private:
    void stopSystemTimer();

    std::uint32_t m_interval = 0;
    int m_timerId = 0;
};
