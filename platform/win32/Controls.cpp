// The Win32 side of the controls: a BUTTON window for each push button, and a child window of
// our own class for the picture control, which copies the picture's screen pixels to the
// window in WM_PAINT. A change of the bitmap invalidates that child window only.
// On screens denser than 96 dots per inch each bitmap pixel becomes a block of whole device
// pixels: sampled, never blended. To assistive technology the picture is a graphic with a
// name and a description (Microsoft Active Accessibility's dynamic annotation).
#include "Win32.h"

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <initguid.h> // defines the identifiers that oleacc.h declares

#include <oleacc.h>

namespace {

constexpr wchar_t ImageClass[] = L"PrismDemoImage";

LRESULT CALLBACK imageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void place(HWND window, const TControl &control)
{
    const UINT dpi = dpiOf(GetParent(window));
    SetWindowPos(window, nullptr, scaled(control.Left(), dpi), scaled(control.Top(), dpi), scaled(control.Width(), dpi),
                 scaled(control.Height(), dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Annotates a window for screen readers, who read names and roles through MSAA and UI
// Automation alike; no-op where the service is missing.
class Annotation {
public:
    Annotation()
    {
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void **>(&m_services))))
            m_services = nullptr;
    }
    ~Annotation()
    {
        if (m_services)
            m_services->Release();
    }
    Annotation(const Annotation &) = delete;
    Annotation &operator=(const Annotation &) = delete;

    void setRole(HWND window, long role)
    {
        if (!m_services)
            return;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = role;
        m_services->SetHwndProp(window, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, v);
    }
    void setText(HWND window, const MSAAPROPID &property, const std::string &text)
    {
        if (m_services)
            m_services->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF, property, wide(text).c_str());
    }
    void clear(HWND window)
    {
        if (!m_services)
            return;
        const MSAAPROPID properties[] = {PROPID_ACC_ROLE, PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
        m_services->ClearHwndProps(window, DWORD(OBJID_CLIENT), CHILDID_SELF, properties, 3);
    }

private:
    IAccPropServices *m_services = nullptr;
};

} // namespace

struct TButton::Native {
    HWND window = nullptr;
};

TButton::Native *TButton::createNative(TButton &self, TForm &owner)
{
    auto *native = new Native;
    // Created in tab order; a push button takes the focus when clicked and reacts to Space.
    native->window = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                                     formWindow(owner), reinterpret_cast<HMENU>(INT_PTR(nextControlId())),
                                     GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(native->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&self));
    SendMessageW(native->window, WM_SETFONT, WPARAM(formFont(owner)), FALSE);
    return native;
}

void TButton::NativeDeleter::operator()(Native *native) const
{
    if (native->window && IsWindow(native->window))
        DestroyWindow(native->window);
    delete native;
}

void TButton::nativeBoundsChanged()
{
    place(m_native->window, *this);
    if (TForm *form = formOf(m_native->window))
        SendMessageW(m_native->window, WM_SETFONT, WPARAM(formFont(*form)), TRUE);
}

void TButton::nativeCaptionChanged()
{
    SetWindowTextW(m_native->window, wide(Caption()).c_str());
}

void TButton::nativeEnabledChanged()
{
    EnableWindow(m_native->window, Enabled());
}

struct TImage::Native {
    HWND window = nullptr;
    Annotation annotation;
};

namespace {

void registerImageClass()
{
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = imageProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        c.lpszClassName = ImageClass;
        return RegisterClassExW(&c) != 0;
    }();
    (void)registered;
}

// Paints the picture's screen pixels in one copy to the window, scaled by whole device
// pixels, and the form's colour where the window reaches beyond them. A single copy cannot
// flicker, and the key pixels already hold the form's colour, so nothing is composed
// beneath them.
void paintImage(HWND window, TImage &image)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    TForm *form = formOf(window);
    const ScreenPixels shown = image.screenPixels(PixelOrder::Argb);
    const UINT dpi = dpiOf(GetParent(window));
    const int w = shown.pixels ? scaled(shown.width, dpi) : 0;
    const int h = shown.pixels ? scaled(shown.height, dpi) : 0;
    if (form && (client.right > w || client.bottom > h)) {
        HBRUSH brush = CreateSolidBrush(formColour(*form));
        const RECT right{w, 0, client.right, client.bottom};
        const RECT below{0, h, w, client.bottom};
        FillRect(dc, &right, brush);
        FillRect(dc, &below, brush);
        DeleteObject(brush);
    }
    if (shown.pixels) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = shown.width;
        info.bmiHeader.biHeight = -shown.height; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        if (w == shown.width && h == shown.height) {
            SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), shown.pixels, &info, DIB_RGB_COLORS);
        } else {
            SetStretchBltMode(dc, COLORONCOLOR); // sampled, never blended
            StretchDIBits(dc, 0, 0, w, h, 0, 0, shown.width, shown.height, shown.pixels, &info, DIB_RGB_COLORS,
                          SRCCOPY);
        }
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK imageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *image = reinterpret_cast<TImage *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND: return 1; // painted with the rest, off screen
    case WM_PAINT:
        if (image) {
            paintImage(window, *image);
            return 0;
        }
        break;
    case WM_NCHITTEST: return HTTRANSPARENT; // clicks go to the form, as on a picture
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TImage::Native *TImage::createNative(TImage &self, TForm &owner)
{
    registerImageClass();
    auto *native = new Native;
    native->window = CreateWindowExW(0, ImageClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, formWindow(owner), nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(native->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&self));
    native->annotation.setRole(native->window, ROLE_SYSTEM_GRAPHIC);
    return native;
}

void TImage::NativeDeleter::operator()(Native *native) const
{
    if (native->window && IsWindow(native->window)) {
        native->annotation.clear(native->window);
        DestroyWindow(native->window);
    }
    delete native;
}

void TImage::nativeBoundsChanged()
{
    place(m_native->window, *this);
}

void TImage::nativeRepaint()
{
    InvalidateRect(m_native->window, nullptr, FALSE);
}

void TImage::nativeAccessibleTextChanged(bool nameChanged, bool descriptionChanged)
{
    Native &n = *m_native;
    if (nameChanged) {
        n.annotation.setText(n.window, PROPID_ACC_NAME, AccessibleName());
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, n.window, OBJID_CLIENT, CHILDID_SELF);
    }
    if (descriptionChanged) {
        n.annotation.setText(n.window, PROPID_ACC_DESCRIPTION, AccessibleDescription());
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, n.window, OBJID_CLIENT, CHILDID_SELF);
    }
}
