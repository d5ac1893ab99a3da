// The Win32 side of the controls: a BUTTON window for each push button, and a child window of
// our own class for the picture control, which copies the picture's screen pixels to the
// window in WM_PAINT. A change of the bitmap invalidates that child window only.
// On screens denser than 96 dots per inch each bitmap pixel becomes a block of whole device
// pixels: sampled, never blended. To assistive technology the picture is a graphic with a
// name and a description: an accessible object of Microsoft Active Accessibility of its own.
#include "Win32.h"

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Screen.h"

// The interfaces' identifiers through __uuidof: oleacc's import library offers IID_IAccessible
// only as the DLL's data export, which a plain reference reaches as a jump thunk instead.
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

// What a screen reader gets for the picture through Microsoft Active Accessibility: an
// accessible object of its own, which the window hands out for WM_GETOBJECT. It is a graphic
// whose name and description are read from the picture control at each call, so they are
// never out of date; once the control is gone, a screen reader that still holds the object
// gets an error for every call instead of reaching a freed control.
class ImageAccessible final : public IAccessible {
public:
    ImageAccessible(HWND window, const TImage &image) : m_window(window), m_image(&image) { }
    ImageAccessible(const ImageAccessible &) = delete;
    ImageAccessible &operator=(const ImageAccessible &) = delete;

    // The control and its window are going.
    void disconnect()
    {
        m_image = nullptr;
        m_window = nullptr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // IDispatch: screen readers call IAccessible directly; there is no type library.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }

    // IAccessible: one object without children.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (!m_image)
            return CO_E_OBJNOTCONNECTED;
        // The form's client area, as the system describes it.
        return AccessibleObjectFromWindow(GetParent(m_window), DWORD(OBJID_CLIENT), __uuidof(IDispatch),
                                          reinterpret_cast<void **>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return m_image ? S_OK : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch **child) override
    {
        if (!child)
            return E_POINTER;
        *child = nullptr;
        return m_image ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        return text(child, name, m_image ? &m_image->AccessibleName() : nullptr);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        return text(child, description, m_image ? &m_image->AccessibleDescription() : nullptr);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override { return nothing(child, value); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override { return nothing(child, help); }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return nothing(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return nothing(child, action);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        if (topic)
            *topic = 0;
        return nothing(child, file);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        return number(child, role, ROLE_SYSTEM_GRAPHIC);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        const long invisible = m_window && !IsWindowVisible(m_window) ? STATE_SYSTEM_INVISIBLE : 0;
        return number(child, state, STATE_SYSTEM_READONLY | invisible);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focus) override { return empty(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selection) override { return empty(selection); }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        if (const HRESULT checked = check(child); checked != S_OK)
            return checked;
        RECT r;
        if (!GetWindowRect(m_window, &r))
            return CO_E_OBJNOTCONNECTED;
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT *end) override
    {
        // Siblings are the form's to find, through the parent.
        return empty(end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *hit) override
    {
        if (!hit)
            return E_POINTER;
        VariantInit(hit);
        if (!m_image)
            return CO_E_OBJNOTCONNECTED;
        RECT r;
        if (!GetWindowRect(m_window, &r) || !PtInRect(&r, POINT{x, y}))
            return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~ImageAccessible() = default; // freed by its last Release

    // Only the object itself may be asked for, as it has no children.
    HRESULT check(const VARIANT &child) const
    {
        if (!m_image)
            return CO_E_OBJNOTCONNECTED;
        return child.vt == VT_I4 && child.lVal == CHILDID_SELF ? S_OK : E_INVALIDARG;
    }
    HRESULT text(const VARIANT &child, BSTR *out, const std::string *value) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (const HRESULT checked = check(child); checked != S_OK)
            return checked;
        if (value->empty())
            return S_FALSE;
        const std::wstring w = wide(*value);
        *out = SysAllocStringLen(w.data(), UINT(w.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT nothing(const VARIANT &child, BSTR *out) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const HRESULT checked = check(child);
        return checked == S_OK ? S_FALSE : checked;
    }
    HRESULT number(const VARIANT &child, VARIANT *out, long value) const
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        if (const HRESULT checked = check(child); checked != S_OK)
            return checked;
        out->vt = VT_I4;
        out->lVal = value;
        return S_OK;
    }
    HRESULT empty(VARIANT *out) const
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        return m_image ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }

    LONG m_references = 1;
    HWND m_window;
    const TImage *m_image;
};

} // namespace

struct TControl::Native {
    HWND window = nullptr;
    ImageAccessible *accessible = nullptr; // a picture's, one reference, the window's; a button has none
};

void TControl::NativeDeleter::operator()(Native *native) const
{
    // A screen reader may hold the accessible object longer; from now on it only gets errors.
    if (native->accessible) {
        native->accessible->disconnect();
        native->accessible->Release();
    }
    if (native->window && IsWindow(native->window)) {
        SetWindowLongPtrW(native->window, GWLP_USERDATA, 0);
        DestroyWindow(native->window);
    }
    delete native;
}

void TControl::nativeBoundsChanged()
{
    place(m_native->window, *this);
    // A button's caption is in the form's font, which follows the screen's density.
    if (dynamic_cast<const TButton *>(this))
        if (TForm *form = formOf(m_native->window))
            SendMessageW(m_native->window, WM_SETFONT, WPARAM(formFont(*form)), TRUE);
}

TControl::Native *TButton::createNative(TButton &self, TForm &owner)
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

void TButton::nativeCaptionChanged()
{
    SetWindowTextW(m_native->window, wide(Caption()).c_str());
}

void TButton::nativeEnabledChanged()
{
    EnableWindow(m_native->window, Enabled());
}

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
        // The strips that the picture leaves, in device pixels.
        HBRUSH brush = CreateSolidBrush(formColour(*form));
        const Uncovered rest = beyondPicture(client.right, client.bottom, w, h);
        for (const Rect &r : {rest.right, rest.below}) {
            const RECT strip{r.left, r.top, r.right, r.bottom};
            FillRect(dc, &strip, brush);
        }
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
    case WM_GETOBJECT:
        // Screen readers ask for the client area's object; the window's frame and the rest
        // stay the system's.
        if (LONG(DWORD(lParam)) == OBJID_CLIENT && image)
            return LresultFromObject(__uuidof(IAccessible), wParam, image->native().accessible);
        break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TControl::Native *TImage::createNative(TImage &self, TForm &owner)
{
    registerImageClass();
    auto *native = new Native;
    native->window = CreateWindowExW(0, ImageClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, formWindow(owner), nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(native->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&self));
    native->accessible = new ImageAccessible(native->window, self);
    return native;
}

void TImage::nativeRepaint()
{
    InvalidateRect(m_native->window, nullptr, FALSE);
}

void TImage::nativeAccessibleTextChanged(bool nameChanged, bool descriptionChanged)
{
    Native &n = *m_native;
    // The accessible object reads the texts when asked; the events tell screen readers to ask.
    if (nameChanged)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, n.window, OBJID_CLIENT, CHILDID_SELF);
    if (descriptionChanged)
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, n.window, OBJID_CLIENT, CHILDID_SELF);
}
