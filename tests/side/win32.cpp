// The tests' view of the Win32 side, as a user and a screen reader meet the program on
// Windows: presses are mouse input through SendInput at the button's place on the screen,
// the loop is a message loop with the dialog keys, what the screen shows is read back from
// the window's device context, error boxes are found among the thread's windows and closed
// with their button, and the picture is read through Microsoft Active Accessibility with the
// events that a screen reader's WinEvent hook gets.
#include "platform/win32/Win32.h"
#include "Side.h"
#include "platform/Application.h"
#include "platform/SystemColors.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>
#include <dwmapi.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace side {

namespace {

constexpr UINT DefaultDpi = 96;
constexpr wchar_t FormClass[] = L"PrismDemoForm";

std::string utf8(const wchar_t *text, int length)
{
    if (length <= 0)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::string windowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(std::size_t(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    return utf8(text.data(), got);
}

std::string className(HWND window)
{
    wchar_t name[64] = {};
    return utf8(name, GetClassNameW(window, name, 64));
}

// A native window as the side made it: the first child window of the form's window that
// carries the control (GWLP_USERDATA), or the form's own window.
HWND windowOf(const TComponent &component)
{
    struct Search {
        const TComponent *wanted;
        HWND found;
    } search{&component, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND top, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            if (GetWindowLongPtrW(top, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(s->wanted)) {
                s->found = top;
                return FALSE;
            }
            EnumChildWindows(
                top,
                [](HWND child, LPARAM data) -> BOOL {
                    auto *s = reinterpret_cast<Search *>(data);
                    if (GetWindowLongPtrW(child, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(s->wanted))
                        return TRUE;
                    s->found = child;
                    return FALSE;
                },
                data);
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

UINT dpiOfWindow(HWND window)
{
    const UINT dpi = GetDpiForWindow(window);
    return dpi ? dpi : DefaultDpi;
}

// Device pixels back to pixels at 96 dots per inch.
int unscaled(int pixels, UINT dpi)
{
    return MulDiv(pixels, int(DefaultDpi), int(dpi));
}

// A control's rectangle in its form's client area, at 96 dots per inch.
Rect clientBounds(HWND control)
{
    HWND form = GetParent(control);
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT *>(&r), 2);
    const UINT dpi = dpiOfWindow(form);
    return {unscaled(r.left, dpi), unscaled(r.top, dpi), unscaled(r.right, dpi), unscaled(r.bottom, dpi)};
}

LARGE_INTEGER frequency()
{
    static const LARGE_INTEGER f = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value;
    }();
    return f;
}

// Left-button presses that have gone through the loop, to know when one sent is handled.
int &buttonUps()
{
    static int ups = 0;
    return ups;
}

// Handles one message as the program's loop does: Tab, Space and Enter on a form are the
// dialog keys.
void dispatch(MSG &msg)
{
    if (msg.message == WM_LBUTTONUP)
        ++buttonUps();
    if (msg.hwnd) {
        HWND top = GetAncestor(msg.hwnd, GA_ROOT);
        wchar_t name[32] = {};
        if (top && GetClassNameW(top, name, 32) && std::wstring(name) == FormClass && IsDialogMessageW(top, &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// Handles everything in the queue, paints included; returns whether there was anything.
bool drain()
{
    bool any = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        if (msg.message == WM_QUIT)
            continue; // a form closed in a test; the test's loop goes on
        dispatch(msg);
    }
    return any;
}

// Runs the loop until `deadline` on the clock, or until `done` holds.
bool runLoop(double deadline, const std::function<bool()> &done)
{
    for (;;) {
        drain();
        if (done && done())
            return true;
        const double left = deadline - now();
        if (left <= 0)
            return false;
        // Woken by any message, a timer's period, or the deadline, as the program's loop is.
        waitForMessagesOrTicks(DWORD(std::ceil(left)));
    }
}

// Name and description changes that a screen reader's hook got, per window.
std::map<HWND, std::pair<int, int>> &textChanges()
{
    static std::map<HWND, std::pair<int, int>> changes;
    return changes;
}

void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (object != OBJID_CLIENT || child != CHILDID_SELF)
        return;
    if (event == EVENT_OBJECT_NAMECHANGE)
        ++textChanges()[window].first;
    else if (event == EVENT_OBJECT_DESCRIPTIONCHANGE)
        ++textChanges()[window].second;
}

HWINEVENTHOOK &winEventHook()
{
    static HWINEVENTHOOK hook = nullptr;
    return hook;
}

// Sends a left click at a point on the screen, as the mouse does.
void clickAt(POINT at)
{
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    INPUT inputs[3] = {};
    for (INPUT &input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute positions run from 0 to 65535 over the whole virtual screen.
        input.mi.dx = LONG(((at.x - left) * 65535LL + (width - 1) / 2) / std::max(1, width - 1));
        input.mi.dy = LONG(((at.y - top) * 65535LL + (height - 1) / 2) / std::max(1, height - 1));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    }
    inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

// The centre of the button on the screen; the button must be what the mouse finds there,
// or what it would find if the button took input (a greyed button passes clicks on).
POINT centreOf(HWND button)
{
    HWND form = GetParent(button);
    SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(form);
    RECT r;
    GetWindowRect(button, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND found = WindowFromPoint(at);
    if (found != button && found != form)
        ADD_FAILURE() << "the button at " << at.x << "," << at.y << " is covered by a window of class "
                      << (found ? className(found) : std::string("(none)"));
    return at;
}

// The pixels of a rectangle of the window's device context, $00RRGGBB, row by row.
std::vector<std::uint32_t> grab(HWND window, const RECT &r)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    std::vector<std::uint32_t> pixels;
    if (w <= 0 || h <= 0)
        return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP copy = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto *from = static_cast<const std::uint32_t *>(bits);
    pixels.assign(from, from + std::size_t(w) * std::size_t(h));
    SelectObject(memory, old);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

// Whether two icons look the same when drawn at the same size.
bool sameIcon(HICON a, HICON b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const int size = GetSystemMetrics(SM_CXICON);
    const RECT all{0, 0, size, size};
    auto draw = [&](HICON icon) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
        HGDIOBJ old = SelectObject(memory, bitmap);
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return bitmap;
    };
    HBITMAP first = draw(a);
    HBITMAP second = draw(b);
    auto bitsOf = [&](HBITMAP bitmap) {
        std::vector<std::uint32_t> bits(std::size_t(size) * std::size_t(size));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, bitmap, 0, UINT(size), bits.data(), &info, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        return bits;
    };
    const bool same = bitsOf(first) == bitsOf(second);
    DeleteObject(first);
    DeleteObject(second);
    return same;
}

// What the error box being watched for shows, and whether it was found.
struct BoxWatch {
    ErrorBoxSeen seen;
    bool running = false; // the action has not returned yet
};

BoxWatch *&boxWatch()
{
    static BoxWatch *watch = nullptr;
    return watch;
}

// The thread's visible message box (#32770), if one shows.
HWND findBox()
{
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            if (IsWindowVisible(window) && className(window) == "#32770") {
                *reinterpret_cast<HWND *>(found) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box;
}

// Every other top-level window of the thread is disabled while the box shows.
bool othersDisabled(HWND box)
{
    struct Check {
        HWND box;
        bool disabled;
    } check{box, true};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto *c = reinterpret_cast<Check *>(data);
            if (window != c->box && IsWindowVisible(window) && IsWindowEnabled(window))
                c->disabled = false;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&check));
    return check.disabled;
}

// Reads the box the way a user sees it and presses its OK button. Runs from a timer, so in
// the box's own modal loop once the box shows.
void CALLBACK readBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    BoxWatch *watch = boxWatch();
    HWND box = findBox();
    if (!watch || !box || watch->seen.shown)
        return;
    KillTimer(nullptr, timer);
    ErrorBoxSeen &seen = watch->seen;
    seen.shown = true;
    seen.modal = watch->running && othersDisabled(box);
    seen.title = windowText(box);
    seen.text = windowText(GetDlgItem(box, 0xFFFF)); // the message's static control
    HWND ok = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue; // the box hides the buttons it does not use
        const std::string cls = className(child);
        if (lstrcmpiA(cls.c_str(), "Button") == 0) {
            std::string text = windowText(child);
            text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
            seen.buttons.push_back(text);
            if (GetDlgCtrlID(child) == IDOK)
                ok = child;
        } else if (lstrcmpiA(cls.c_str(), "Static") == 0
                   && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            seen.errorIcon = sameIcon(icon, LoadIconW(nullptr, IDI_ERROR));
        }
    }
    // As the user's click on OK ends it.
    if (ok)
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    else
        PostMessageW(box, WM_CLOSE, 0, 0);
}

} // namespace

const char *name()
{
    return "win32";
}

void start()
{
    // The program's manifest asks for per-monitor awareness; the tests link the same.
    Application->Initialize();
    // Listens as a screen reader does: out of context, through this thread's message loop.
    winEventHook() = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr, onWinEvent,
                                     GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    frequency();
}

void finish()
{
    if (winEventHook())
        UnhookWinEvent(winEventHook());
    setButtonFace(NoColour);
    // With no main form the loop ends at once, and COM with it, as at the program's end.
    Application->Run();
}

double now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) * 1000.0 / double(frequency().QuadPart);
}

void wait(double milliseconds)
{
    runLoop(now() + milliseconds, nullptr);
}

bool waitFor(const std::function<bool()> &done, double milliseconds)
{
    return runLoop(now() + milliseconds, done);
}

void busy(double milliseconds)
{
    const double until = now() + milliseconds;
    while (now() < until) { }
}

void settle()
{
    // What one message posts (a repaint after a resize, say) is handled too.
    for (int round = 0; round < 3; ++round) {
        if (!drain())
            break;
    }
}

void press(TButton &button)
{
    HWND window = windowOf(button);
    ASSERT_NE(window, nullptr) << "no window for the button";
    const int before = buttonUps();
    clickAt(centreOf(window));
    // The click goes through the loop, once it has reached the queue, as the user's does.
    waitFor([&] { return buttonUps() > before; }, 2000);
}

void queuePress(TButton &button)
{
    HWND window = windowOf(button);
    ASSERT_NE(window, nullptr) << "no window for the button";
    clickAt(centreOf(window));
}

ButtonSeen seen(const TButton &button)
{
    HWND window = windowOf(button);
    if (!window)
        return {};
    return {windowText(window), IsWindowEnabled(window) != FALSE, clientBounds(window)};
}

PictureSeen seen(TImage &image)
{
    settle();
    HWND window = windowOf(image);
    if (!window)
        return {};
    HWND form = GetParent(window);
    UpdateWindow(form);
    PictureSeen s{clientBounds(window), {}};
    // What reached the screen: the form's client area where the picture is, in device
    // pixels, sampled once for each pixel at 96 dots per inch.
    RECT device;
    GetWindowRect(window, &device);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT *>(&device), 2);
    const std::vector<std::uint32_t> shot = grab(form, device);
    const int w = s.bounds.right - s.bounds.left;
    const int h = s.bounds.bottom - s.bounds.top;
    const int deviceWidth = device.right - device.left;
    const UINT dpi = dpiOfWindow(form);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = shot[std::size_t(MulDiv(y, int(dpi), int(DefaultDpi))) * std::size_t(deviceWidth)
                                         + std::size_t(MulDiv(x, int(dpi), int(DefaultDpi)))];
            s.pixels.push_back(rgbColor(std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)));
        }
    return s;
}

AccessibleSeen seenAccessible(TImage &image)
{
    settle(); // the events come through the loop
    HWND window = windowOf(image);
    if (!window)
        return {};
    AccessibleSeen s;
    const auto changes = textChanges()[window];
    s.nameChanges = changes.first;
    s.descriptionChanges = changes.second;
    IAccessible *accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void **>(&accessible));
    if (FAILED(found) || !accessible) {
        ADD_FAILURE() << "no accessible object for the picture (" << std::hex << found << ")";
        return s;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
        s.role = role.lVal == ROLE_SYSTEM_GRAPHIC ? "image" : "role " + std::to_string(role.lVal);
    auto read = [](BSTR text) {
        std::string out = text ? utf8(text, int(SysStringLen(text))) : std::string();
        SysFreeString(text);
        return out;
    };
    BSTR name = nullptr;
    BSTR description = nullptr;
    accessible->get_accName(self, &name);
    accessible->get_accDescription(self, &description);
    s.name = read(name);
    s.description = read(description);
    accessible->Release();
    return s;
}

FormSeen seen(TForm &form)
{
    HWND window = windowOf(form);
    if (!window)
        return {};
    settle();
    const UINT dpi = dpiOfWindow(window);
    RECT client;
    GetClientRect(window, &client);
    FormSeen s{windowText(window), IsWindowVisible(window) != FALSE, unscaled(client.right, dpi),
               unscaled(client.bottom, dpi), 0};
    // The frame that the user sees, where the system tells it apart from the sizing borders.
    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))
        || frame.right <= frame.left)
        GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &area = monitor.rcWork;
    const double dx = (frame.left + frame.right) / 2.0 - (area.left + area.right) / 2.0;
    const double dy = (frame.top + frame.bottom) / 2.0 - (area.top + area.bottom) / 2.0;
    s.offCentre = std::max(std::abs(dx), std::abs(dy));
    return s;
}

ErrorBoxSeen catchErrorBox(const std::function<void()> &action)
{
    BoxWatch watch;
    boxWatch() = &watch;
    // A thread timer: its messages come through whatever loop runs, the box's own included.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, readBox);
    watch.running = true;
    action();
    watch.running = false;
    KillTimer(nullptr, timer);
    boxWatch() = nullptr;
    return watch.seen;
}

void setButtonFace(TColor colour)
{
    static const COLORREF original = GetSysColor(COLOR_BTNFACE);
    const int element = COLOR_BTNFACE;
    const COLORREF value = colour == NoColour ? original : COLORREF(colour);
    if (GetSysColor(COLOR_BTNFACE) != value)
        SetSysColors(1, &element, &value);
}

namespace {

// Counts the WM_PAINT messages that a window is sent, from when it is first asked on.
std::map<HWND, long> &paintCounts()
{
    static std::map<HWND, long> counts;
    return counts;
}

LRESULT CALLBACK countPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT)
        ++paintCounts()[window];
    else if (message == WM_NCDESTROY)
        paintCounts().erase(window);
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

PaintsSeen paints(TImage &image)
{
    HWND window = windowOf(image);
    if (!paintCounts().contains(window)) {
        paintCounts()[window] = 0;
        SetWindowSubclass(window, countPaints, 1, 0);
    }
    return {0, paintCounts()[window]};
}

std::string cannotObserve(Rule rule)
{
    if (rule == Rule::RepaintRequests)
        return "Windows merges the invalidated areas of a window into one without counting them";
    return {};
}

} // namespace side
