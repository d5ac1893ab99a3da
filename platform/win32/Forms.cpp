// The Win32 side of a form: a top-level window of our own class with a caption, a system
// menu, a sizing frame and the title bar buttons that its description asks for. It paints
// its background in its colour through an off-screen bitmap, scales its controls with the
// dots per inch of its screen (per-monitor aware, from the manifest), and is centred with its
// frame on the work area of its monitor before it is first shown.
#include "Win32.h"

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"

#include <dwmapi.h>

#include <cmath>
#include <string_view>

namespace {

constexpr wchar_t FormClass[] = L"PrismDemoForm";
// A form's window keeps, in its extra bytes, the dots per inch that it and its controls are
// scaled for: its screen's when it was created, then each new one that WM_DPICHANGED brings.
constexpr int DpiSlot = 0;

// The form's window that `window` is, or belongs to; null for any other window.
HWND formWindowOf(HWND window)
{
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    wchar_t name[32] = {};
    if (!top || !GetClassNameW(top, name, 32) || std::wstring_view(name) != FormClass)
        return nullptr;
    return top;
}

DWORD styleFor(const TFormDescription &d)
{
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
    if (d.BorderIcons.SystemMenu)
        style |= WS_SYSMENU;
    if (d.BorderIcons.Minimize)
        style |= WS_MINIMIZEBOX;
    if (d.BorderIcons.Maximize)
        style |= WS_MAXIMIZEBOX;
    return style;
}

// The outer size of a window whose client area is `width` x `height` device pixels, with the
// frame that the window has now: after a move to a screen of another density, Windows has
// scaled the frame already, and the window system's own frame (Wine's under X) is what it is.
SIZE outerSize(HWND window, int width, int height)
{
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return {width + (outer.right - outer.left) - client.right, height + (outer.bottom - outer.top) - client.bottom};
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace

struct TForm::Native {
    HWND window = nullptr;
    HFONT font = nullptr;
    UINT fontDpi = 0;
    HWND lastFocus = nullptr;
};

void TForm::NativeDeleter::operator()(Native *native) const
{
    if (native->window && IsWindow(native->window))
        DestroyWindow(native->window);
    if (native->font)
        DeleteObject(native->font);
    delete native;
}

namespace {

void registerFormClass()
{
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = formProc;
        c.cbWndExtra = sizeof(LONG); // DpiSlot
        c.hInstance = GetModuleHandleW(nullptr);
        c.hIcon = LoadIconW(c.hInstance, L"MAINICON");
        c.hIconSm = static_cast<HICON>(LoadImageW(c.hInstance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        c.lpszClassName = FormClass;
        return RegisterClassExW(&c) != 0;
    }();
    (void)registered;
}

// Sets the window's outer size so that its client area is the form's, scaled.
void applyClientSize(HWND window, const TForm &form)
{
    const UINT dpi = dpiOf(window);
    const SIZE outer = outerSize(window, scaled(form.ClientWidth(), dpi), scaled(form.ClientHeight(), dpi));
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves and resizes every control for the window's dots per inch, and gives the buttons the
// font at that size.
void applyDpi(TForm &form)
{
    for (int i = 0; i < form.ComponentCount(); ++i) {
        if (auto *control = dynamic_cast<TControl *>(form.Components(i)))
            control->Rescale();
    }
}

// The visible frame of a window: Windows 10 and 11 put invisible sizing borders around it,
// which are not part of what the user sees as the window.
RECT visibleFrame(HWND window)
{
    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))
        || frame.right <= frame.left)
        GetWindowRect(window, &frame);
    return frame;
}

// Centres the window, frame included, on the work area of its monitor.
void centre(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT area = monitor.rcWork;
    RECT outer{};
    GetWindowRect(window, &outer);
    const RECT frame = visibleFrame(window);
    const Point at = centredOrigin({area.left, area.top, area.right, area.bottom}, frame.right - frame.left,
                                   frame.bottom - frame.top);
    SetWindowPos(window, nullptr, at.x - (frame.left - outer.left), at.y - (frame.top - outer.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void paintBackground(HWND window, TForm &form)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Off screen first, then onto the screen in one step.
    const RECT &r = ps.rcPaint;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w > 0 && h > 0) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP buffer = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(memory, buffer);
        HBRUSH brush = CreateSolidBrush(formColour(form));
        const RECT all{0, 0, w, h};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        BitBlt(dc, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(buffer);
        DeleteDC(memory);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TForm *form = formOf(window);
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    TForm::Native &n = form->native();
    switch (message) {
    case WM_ERASEBKGND: return 1; // painted with the rest, off screen
    case WM_PAINT: paintBackground(window, *form); return 0;
    // The system's loops for moving and sizing the window and for its menu: the prism
    // turns on meanwhile.
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP: enterModalLoop(); break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP: leaveModalLoop(); break;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            if (auto *button = reinterpret_cast<TButton *>(GetWindowLongPtrW(HWND(lParam), GWLP_USERDATA)))
                button->clicked();
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // Leaving, the window remembers where the focus was; coming back, it puts it there,
        // or on the first control that takes it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window, focus))
                n.lastFocus = focus;
        } else {
            HWND target = n.lastFocus && IsWindow(n.lastFocus) && IsWindowEnabled(n.lastFocus)
                ? n.lastFocus
                : GetNextDlgTabItem(window, nullptr, FALSE);
            if (target)
                SetFocus(target);
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        // A move to a screen of another density: everything is scaled afresh for the density
        // that the message names, and the window takes the place that Windows suggests.
        SetWindowLongW(window, DpiSlot, LONG(LOWORD(wParam)));
        applyDpi(*form);
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        applyClientSize(window, *form);
        // Everything is drawn anew: a control that grew would otherwise keep its old pixels
        // where it was before.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY:
        n.window = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // The main form's window gone, the event loop ends.
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TForm::Native *TForm::createNative(TForm &self)
{
    registerFormClass();
    const TFormDescription &d = self.description();
    auto *n = new Native;
    n->window = CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, wide(d.Caption).c_str(), styleFor(d), d.Left, d.Top,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(n->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&self));
    const UINT dpi = n->window ? GetDpiForWindow(n->window) : 0;
    SetWindowLongW(n->window, DpiSlot, LONG(dpi ? dpi : DefaultDpi));
    applyClientSize(n->window, self);
    return n;
}

void TForm::nativeClientSizeChanged()
{
    if (m_native->window)
        applyClientSize(m_native->window, *this);
}

void TForm::nativeShow(bool first)
{
    HWND window = m_native->window;
    if (!window)
        return;
    if (first && m_description.Position == poScreenCenter)
        centre(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

void TForm::nativeClose()
{
    if (m_native->window)
        SendMessageW(m_native->window, WM_CLOSE, 0, 0);
}

bool TForm::Visible() const
{
    return m_native->window && IsWindowVisible(m_native->window);
}

HWND formWindow(const TForm &form)
{
    return form.native().window;
}

TForm *formOf(HWND window)
{
    // A control's window leads to its form's.
    HWND top = formWindowOf(window);
    if (!top)
        return nullptr;
    return reinterpret_cast<TForm *>(GetWindowLongPtrW(top, GWLP_USERDATA));
}

COLORREF formColour(const TForm &form)
{
    return ColorToRGB(form.Color());
}

HFONT formFont(const TForm &form)
{
    TForm::Native &n = form.native();
    const UINT dpi = n.window ? dpiOf(n.window) : DefaultDpi;
    if (!n.font || n.fontDpi != dpi) {
        if (n.font)
            DeleteObject(n.font);
        // A character height in pixels, negative: the cell without its leading, as the
        // description gives it at 96 dots per inch.
        n.font = CreateFontW(-scaled(form.description().FontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, wide(form.description().FontName).c_str());
        n.fontDpi = dpi;
    }
    return n.font;
}

UINT dpiOf(HWND window)
{
    // A form's window, or one of its controls: the density the form was last scaled for.
    if (HWND form = formWindowOf(window); form && GetWindowLongW(form, DpiSlot) > 0)
        return UINT(GetWindowLongW(form, DpiSlot));
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    return dpi ? dpi : DefaultDpi;
}

std::wstring wide(const std::string &text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

int nextControlId()
{
    static int id = 100;
    return ++id;
}
