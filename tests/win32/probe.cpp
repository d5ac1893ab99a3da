// What a user of the Windows program sees, read from inside the Wine session, the way a
// screen reader or an automation tool reads it: window titles, the texts of a message box,
// and the accessible tree of a window (Microsoft Active Accessibility).
//
//   win_probe box TITLE          the texts of the visible dialog titled TITLE, a line each,
//                                "icon at: X Y W H" for its icon, in the dialog's client
//                                pixels, and "buttons: N"
//   win_probe rects TITLE        what Windows tells the program of the window titled TITLE:
//                                its window, client and visible frame rectangles and its
//                                monitor's work area, each "left top right bottom"
//   win_probe accessible TITLE   the accessible children of the window titled TITLE, a line
//                                each: role, name and description, separated by "|"
//
// Exit status 1 when no such window appears within ten seconds.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t *text, int length = -1)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back(); // the terminating zero
    return out;
}

std::wstring wide(const char *text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.pop_back();
    return out;
}

HWND findWindow(const std::wstring &title)
{
    for (int i = 0; i < 100; ++i) {
        HWND w = FindWindowW(nullptr, title.c_str());
        if (w && IsWindowVisible(w))
            return w;
        Sleep(100);
    }
    std::fprintf(stderr, "win_probe: no window titled '%s'\n", utf8(title.c_str()).c_str());
    return nullptr;
}

int box(HWND dialog)
{
    int buttons = 0;

    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[64] = {};
        GetClassNameW(child, cls, 64);
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if (lstrcmpiW(cls, L"Button") == 0)
            ++buttons;
        if (lstrcmpiW(cls, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            // An icon lives in the process that shows it: where it is on the screen is told,
            // for a look at its pixels from outside.
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
            std::printf("icon at: %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
            continue;
        }
        wchar_t text[1024] = {};
        if (GetWindowTextW(child, text, 1024) > 0)
            std::printf("%s\n", utf8(text).c_str());
    }
    std::printf("buttons: %d\n", buttons);
    return 0;
}

std::string bstr(BSTR s)
{
    std::string out = s ? utf8(s, int(SysStringLen(s))) : std::string();
    SysFreeString(s);
    return out;
}

int accessible(HWND window)
{
    IAccessible *client = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                                  reinterpret_cast<void **>(&client));
    if (FAILED(hr)) {
        std::fprintf(stderr, "win_probe: no accessible object (%08lx)\n", hr);
        return 1;
    }
    long count = 0;
    client->get_accChildCount(&count);
    std::fprintf(stderr, "children: %ld\n", count);
    for (long i = 1; i <= count; ++i) {
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = i;
        IDispatch *dispatch = nullptr;
        IAccessible *child = nullptr;
        VARIANT self = id;
        if (SUCCEEDED(client->get_accChild(id, &dispatch)) && dispatch) {
            dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void **>(&child));
            dispatch->Release();
            self.lVal = CHILDID_SELF;
        }
        IAccessible *of = child ? child : client;
        VARIANT role;
        VariantInit(&role);
        wchar_t roleText[128] = L"?";
        if (SUCCEEDED(of->get_accRole(self, &role)) && role.vt == VT_I4)
            GetRoleTextW(DWORD(role.lVal), roleText, 128);
        BSTR name = nullptr;
        BSTR description = nullptr;
        of->get_accName(self, &name);
        of->get_accDescription(self, &description);
        std::printf("%s|%s|%s\n", utf8(roleText).c_str(), bstr(name).c_str(), bstr(description).c_str());
        if (child)
            child->Release();
    }
    client->Release();
    return 0;
}

int rects(HWND window)
{
    auto print = [](const char *what, const RECT &r) {
        std::printf("%s: %ld %ld %ld %ld\n", what, r.left, r.top, r.right, r.bottom);
    };
    RECT r;
    GetWindowRect(window, &r);
    print("window", r);
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&r), 2);
    print("client", r);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    print("work area", monitor.rcWork);
    print("monitor", monitor.rcMonitor);
    std::printf("dpi: %u\n", GetDpiForWindow(window));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: win_probe box TITLE | rects TITLE | accessible TITLE\n");
        return 2;
    }
    // Screen coordinates as the program sees them, unscaled whatever the dots per inch.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitialize(nullptr);
    HWND window = findWindow(wide(argv[2]));
    if (!window)
        return 1;
    const std::string command = argv[1];
    const int status = command == "box" ? box(window)
        : command == "accessible"       ? accessible(window)
        : command == "rects"            ? rects(window)
                                        : 2;
    std::fflush(stdout);
    return status;
}
