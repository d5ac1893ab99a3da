// The Win32 side of the timer. SetTimer ticks at the system timer's granularity, 15.6 ms by
// default, so a 20 ms SetTimer ticks about every 31 ms. Instead, a high-resolution
// waitable timer (Windows 10 1803 and later; a plain one, with the system timer at 1 ms,
// before that) keeps the period, and a small thread waits on it and posts each tick to a
// message-only window of the user-interface thread. Ticks so arrive as messages of
// whatever loop runs there, a menu's or a moved window's included. A tick is posted only
// when the one before it has been handled, and only for a moment after it was handled, so
// none are stored up; and while the prism stands there is neither a timer nor a thread.
#include "Win32.h"

#include "platform/Timer.h"

#include <algorithm>
#include <atomic>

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
    HWND window = nullptr; // receives the ticks on the user-interface thread
    HANDLE waitable = nullptr;
    HANDLE stop = nullptr; // tells the thread to end
    HANDLE thread = nullptr;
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

    static DWORD WINAPI wait(void *self)
    {
        auto *n = static_cast<Native *>(self);
        const HANDLE handles[] = {n->stop, n->waitable};
        const WPARAM generation = n->generation;
        while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            // On a busy machine this thread may wake for a moment that fell due while the
            // loop was busy only after the late tick was handled: that moment's tick came
            // already, and posting it would bring two ticks back to back.
            const LONGLONG since = counter() - n->started + n->early;
            const LONGLONG due = n->started + since / n->period * n->period;
            if (due < n->handled.load())
                continue;
            if (!n->pending.exchange(true))
                PostMessageW(n->window, WM_PRISM_TICK, generation, 0);
        }
        return 0;
    }
};

namespace {

LRESULT CALLBACK tickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRISM_TICK) {
        auto *n = reinterpret_cast<TTimer::Native *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (n && wParam == n->generation) {
            n->handled = TTimer::Native::counter();
            n->pending = false;
            n->timer.deliverTickNow();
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
    const bool set = n.stop && SetWaitableTimer(n.waitable, &due, LONG(milliseconds), nullptr, nullptr, FALSE);
    n.thread = set ? CreateThread(nullptr, 0, Native::wait, &n, 0, nullptr) : nullptr;
    if (!n.thread) {
        TTimer::stopSystemTimer();
        return false;
    }
    return true;
}

void TTimer::stopSystemTimer()
{
    Native &n = *m_native;
    if (n.thread) {
        SetEvent(n.stop);
        WaitForSingleObject(n.thread, INFINITE);
        CloseHandle(n.thread);
        n.thread = nullptr;
    }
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
