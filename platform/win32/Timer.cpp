// The Win32 side of the timer. SetTimer ticks at the system timer's granularity, 15.6 ms by
// default, so a 20 ms SetTimer ticks about every 31 ms. Instead, a high-resolution
// waitable timer (Windows 10 1803 and later; a plain one, with the system timer at 1 ms,
// before that) keeps the period, and the window thread's message loop waits on it beside
// its messages: a tick costs no other thread and no message. The system's own modal loops
// (a window moved or sized, a menu, a message box) wait on no timer; while one runs, a
// small thread waits on it instead and posts each tick to a message-only window, so that
// the ticks go on in whatever loop runs there. A tick comes only for a moment after the last
// one was handled, so none are stored up; and while the prism stands there is neither a
// timer nor a thread.
#include "Win32.h"

#include "TimerPeriods.h"
#include "platform/Timer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

namespace {

constexpr wchar_t TickClass[] = L"PrismDemoTicks";
// Windows 10 1803 and later; older headers do not name it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

LRESULT CALLBACK tickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace

struct TTimer::Native {
    explicit Native(TTimer &timer) : timer(timer) { }

    TTimer &timer;
    HWND window = nullptr; // receives the modal loops' ticks on the user-interface thread
    HANDLE waitable = nullptr;
    HANDLE stop = nullptr; // tells the thread to end
    HANDLE thread = nullptr; // waits on the timer while a modal loop runs
    bool coarseSystemTimer = false; // a plain waitable timer, with the system timer at 1 ms
    std::atomic<bool> pending{false}; // a tick is posted and not yet handled
    unsigned generation = 0; // ticks of an earlier period are ignored
    // In performance-counter units: when the period started, its length, how early the
    // timer may signal, and when the last tick was handled.
    LONGLONG started = 0;
    LONGLONG period = 0;
    LONGLONG early = 0;
    std::atomic<LONGLONG> handled{0};

    static LONGLONG counter()
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }

    // Whether the moment that the timer signalled for is a later one than the moment that the
    // last tick was handled for (TimerPeriods says why).
    bool signalNew() const { return TimerPeriods(started, period, early).signalNew(counter(), handled.load()); }

    void tick()
    {
        handled = counter();
        timer.deliverTickNow();
    }

    static DWORD WINAPI wait(void *self)
    {
        auto *n = static_cast<Native *>(self);
        const HANDLE handles[] = {n->stop, n->waitable};
        const WPARAM generation = n->generation;
        while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            if (n->signalNew() && !n->pending.exchange(true))
                PostMessageW(n->window, WM_PRISM_TICK, generation, 0);
        }
        return 0;
    }

    void startThread()
    {
        if (thread || !waitable)
            return;
        ResetEvent(stop);
        pending = false;
        thread = CreateThread(nullptr, 0, wait, this, 0, nullptr);
    }

    void stopThread()
    {
        if (!thread)
            return;
        SetEvent(stop);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
        // A tick it posted is still handled when it arrives: the timer's signal went to it.
    }
};

namespace {

// The timers with a period running, which the message loop waits on; and how many of the
// system's modal loops run now, nested.
std::vector<TTimer::Native *> &runningTimers()
{
    static std::vector<TTimer::Native *> running;
    return running;
}
int modalLoops = 0;

LRESULT CALLBACK tickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRISM_TICK) {
        auto *n = reinterpret_cast<TTimer::Native *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (n && wParam == n->generation) {
            n->pending = false;
            n->tick();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createTickWindow(TTimer::Native *native)
{
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = tickProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = TickClass;
        return RegisterClassExW(&c) != 0;
    }();
    (void)registered;
    HWND window
        = CreateWindowExW(0, TickClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
    return window;
}

} // namespace

void waitForMessagesOrTicks(DWORD milliseconds)
{
    // One wait takes at most MAXIMUM_WAIT_OBJECTS handles, the message queue among them; the
    // program runs one timer. Only the first `count` entries are filled and read: this runs
    // once a tick and more, so nothing else is cleared.
    std::array<HANDLE, MAXIMUM_WAIT_OBJECTS - 1> handles;
    std::array<TTimer::Native *, MAXIMUM_WAIT_OBJECTS - 1> timers;
    DWORD count = 0;
    for (TTimer::Native *n : runningTimers()) {
        if (count == handles.size())
            break;
        handles[count] = n->waitable;
        timers[count++] = n;
    }
    const DWORD woken
        = MsgWaitForMultipleObjectsEx(count, handles.data(), milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken >= WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count && timers[woken - WAIT_OBJECT_0]->signalNew())
        timers[woken - WAIT_OBJECT_0]->tick();
}

void enterModalLoop()
{
    if (modalLoops++ == 0)
        for (TTimer::Native *n : runningTimers())
            n->startThread();
}

void leaveModalLoop()
{
    if (modalLoops == 0 || --modalLoops > 0)
        return;
    for (TTimer::Native *n : runningTimers())
        n->stopThread();
}

void TTimer::NativeDeleter::operator()(Native *native) const
{
    if (native->window)
        DestroyWindow(native->window);
    delete native;
}

TTimer::Native *TTimer::createNative(TTimer &self)
{
    auto *native = new Native(self);
    native->window = createTickWindow(native);
    return native;
}

bool TTimer::startSystemTimer(std::uint32_t milliseconds)
{
    Native &n = *m_native;
    n.coarseSystemTimer = false;
    n.waitable = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!n.waitable) {
        // Before Windows 10 1803: a plain waitable timer, precise once the system timer
        // ticks every millisecond.
        n.waitable = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        n.coarseSystemTimer = n.waitable != nullptr;
    }
    if (!n.waitable || !n.window)
        return false;
    n.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ++n.generation;
    n.pending = false;
    if (n.coarseSystemTimer)
        timeBeginPeriod(1);
    // The first tick one full period from now, then one every period, on the same phase;
    // the counter read first, so that every moment the timer signals comes after its own.
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    n.started = Native::counter();
    n.handled = n.started;
    n.period = std::max<LONGLONG>(1, frequency.QuadPart * milliseconds / 1000);
    n.early = std::min(n.period / 4, frequency.QuadPart / 500); // 2 ms at most
    LARGE_INTEGER due;
    due.QuadPart = -LONGLONG(milliseconds) * 10000; // relative, in 100 ns
    if (!n.stop || !SetWaitableTimer(n.waitable, &due, LONG(milliseconds), nullptr, nullptr, FALSE)) {
        TTimer::stopSystemTimer();
        return false;
    }
    runningTimers().push_back(&n);
    if (modalLoops > 0) {
        n.startThread();
        if (!n.thread) {
            TTimer::stopSystemTimer();
            return false;
        }
    }
    return true;
}

void TTimer::stopSystemTimer()
{
    Native &n = *m_native;
    std::erase(runningTimers(), &n);
    n.stopThread();
    if (n.waitable) {
        CancelWaitableTimer(n.waitable);
        CloseHandle(n.waitable);
        n.waitable = nullptr;
        if (n.coarseSystemTimer)
            timeEndPeriod(1);
    }
    if (n.stop) {
        CloseHandle(n.stop);
        n.stop = nullptr;
    }
    // A tick posted before the stop is ignored when it arrives.
    ++n.generation;
    n.pending = false;
}
