// The floor for the Windows program's CPU per tick: the least that Win32 needs to show a
// fixed 141 x 146 picture anew every 20 ms, in a window with the program's two buttons at
// their places. The picture is one 32-bit DIB, copied with SetDIBitsToDevice in WM_PAINT.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int PictureWidth = 141;
constexpr int PictureHeight = 146;
constexpr RECT Picture{19, 20, 19 + PictureWidth, 20 + PictureHeight};
constexpr int StartId = 1;
constexpr int ViewId = 2;

std::vector<std::uint32_t> pixels;
BITMAPINFO info{};
HWND start;
HWND view;
bool turning = false;

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: InvalidateRect(window, &Picture, FALSE); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        SetDIBitsToDevice(dc, Picture.left, Picture.top, PictureWidth, PictureHeight, 0, 0, 0, PictureHeight,
                          pixels.data(), &info, DIB_RGB_COLORS);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == StartId) {
            turning = !turning;
            if (turning)
                SetTimer(window, 1, 20, nullptr);
            else
                KillTimer(window, 1);
            SetWindowTextW(start, turning ? L"Stop" : L"Start");
            EnableWindow(view, turning);
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    // Any fixed content: stripes of the prism's colours, so that the copy is no plain fill.
    const std::uint32_t colours[] = {0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF9900, 0xFF00FF, 0xF0F0F0};
    pixels.resize(std::size_t(PictureWidth) * PictureHeight);
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
            pixels[std::size_t(y) * PictureWidth + std::size_t(x)] = colours[((x + y) / 8) % 6];
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = PictureWidth;
    info.bmiHeader.biHeight = -PictureHeight; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    WNDCLASSW c{};
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = L"FloorPicture";
    RegisterClassW(&c);
    // The program's client area: 180 x 276.
    RECT frame{0, 0, 180, 276};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    AdjustWindowRect(&frame, style, FALSE);
    HWND window
        = CreateWindowW(L"FloorPicture", L"floor-picture", style | WS_VISIBLE, 100, 100, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, c.hInstance, nullptr);
    start = CreateWindowW(L"BUTTON", L"Start", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 52, 186, 75, 25,
                          window, reinterpret_cast<HMENU>(INT_PTR(StartId)), c.hInstance, nullptr);
    view = CreateWindowW(L"BUTTON", L"Ansicht", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 52,
                         231, 75, 25, window, reinterpret_cast<HMENU>(INT_PTR(ViewId)), c.hInstance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
