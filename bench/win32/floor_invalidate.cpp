// The plainest floor for the Windows program's CPU per tick: a window that does nothing but
// invalidate a rectangle of the picture's size every 20 ms and paint it with one PatBlt; it
// shows no picture and has no buttons. floor_picture.cpp is the floor that shows one.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

constexpr RECT Picture{19, 20, 160, 166};

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: InvalidateRect(window, &Picture, FALSE); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PatBlt(dc, Picture.left, Picture.top, Picture.right - Picture.left, Picture.bottom - Picture.top, WHITENESS);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    WNDCLASSW c{};
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"Floor";
    RegisterClassW(&c);
    HWND window = CreateWindowW(L"Floor", L"floor-invalidate", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 320,
                                nullptr, nullptr, c.hInstance, nullptr);
    SetTimer(window, 1, 20, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
