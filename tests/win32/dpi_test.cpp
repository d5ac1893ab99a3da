// Windows only: a form that Windows moves to a screen of another density (WM_DPICHANGED)
// scales its client area, its buttons, their font and its picture for the density that the
// message names, and takes the place that Windows suggests. Read back in device pixels, as
// the screen has them.
#include "platform/Forms.h"
#include "side/Side.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// MSAA, as a screen reader reads the picture.
#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor Face = rgbColor(0x20, 0x40, 0x60);
constexpr TColor Other = rgbColor(0xF0, 0x80, 0x10);

// The child window that carries a control.
HWND windowOf(HWND form, const TControl &control)
{
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongPtrW(child, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(&control))
            return child;
    return nullptr;
}

RECT inClient(HWND form, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

int scaled(int pixels, int dpi)
{
    return MulDiv(pixels, dpi, 96);
}

class DensityChange : public ::testing::TestWithParam<int> {
protected:
    std::unique_ptr<TForm> form;
    TButton *button = nullptr;
    TImage *image = nullptr;
    HWND window = nullptr;

    void SetUp() override
    {
        TFormDescription d;
        d.Caption = "Dichte";
        d.Left = 40;
        d.Top = 40;
        d.ClientWidth = 180;
        d.ClientHeight = 120;
        d.Color = rgbColor(0xC0, 0xC8, 0xD0);
        d.FontName = "Tahoma";
        form = std::make_unique<TForm>(d);
        button = new TButton(form.get());
        button->SetCaption("Start");
        button->SetBounds(52, 80, 75, 25);
        image = new TImage(form.get());
        image->SetBounds(10, 10, 0, 0);
        image->SetAutoSize(true);
        // A picture of two colours, one pixel of the other colour at (1, 0).
        Bitmap &b = image->Picture().bitmap();
        b.Canvas().Brush.Color = Face;
        b.SetWidth(4);
        b.SetHeight(3);
        b.scanline(0)[1] = Other;
        b.notifyChanged();
        form->Show();
        side::settle();
        for (HWND top = nullptr; (top = FindWindowExW(nullptr, top, L"PrismDemoForm", nullptr));)
            if (GetWindowLongPtrW(top, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(form.get()))
                window = top;
        ASSERT_NE(window, nullptr);
    }

    // What Windows sends when the window has been dragged onto a screen of `dpi` dots per
    // inch, beside the first one: the new density and a suggested frame on that screen, which
    // keeps the client area at the same size for the user. Wine draws the frame itself,
    // unscaled, so the suggestion keeps the frame as it is. Returns the suggestion.
    RECT moveToScreenOf(int dpi)
    {
        RECT frame;
        RECT client;
        GetWindowRect(window, &frame);
        GetClientRect(window, &client);
        const int from = int(GetDpiForWindow(window) ? GetDpiForWindow(window) : 96);
        constexpr POINT Moved{230, 70};
        RECT suggested{frame.left + Moved.x, frame.top + Moved.y,
                       frame.right + Moved.x + MulDiv(client.right, dpi, from) - client.right,
                       frame.bottom + Moved.y + MulDiv(client.bottom, dpi, from) - client.bottom};
        const RECT sent = suggested;
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        side::settle();
        UpdateWindow(window);
        return sent;
    }
};

// Where a screen reader or magnifier finds the picture: its accessible object's location
// on the screen, as MSAA's client gets it.
RECT accessibleLocation(HWND picture)
{
    IAccessible *accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(picture, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void **>(&accessible));
    if (FAILED(found) || !accessible) {
        ADD_FAILURE() << "no accessible object for the picture";
        return {};
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    long left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(accessible->accLocation(&left, &top, &width, &height, self), S_OK);
    accessible->Release();
    return RECT{left, top, left + width, top + height};
}

TEST_P(DensityChange, ScalesTheClientAreaTheControlsTheFontAndThePicture)
{
    const int dpi = GetParam();
    const RECT suggested = moveToScreenOf(dpi);
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, suggested.left) << "the window stands where Windows suggested, on the other screen";
    EXPECT_EQ(frame.top, suggested.top);

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, scaled(180, dpi));
    EXPECT_EQ(client.bottom, scaled(120, dpi));

    const RECT b = inClient(window, windowOf(window, *button));
    EXPECT_EQ(b.left, scaled(52, dpi));
    EXPECT_EQ(b.top, scaled(80, dpi));
    EXPECT_EQ(b.right - b.left, scaled(75, dpi));
    EXPECT_EQ(b.bottom - b.top, scaled(25, dpi));
    LOGFONTW font{};
    const auto hfont = reinterpret_cast<HFONT>(SendMessageW(windowOf(window, *button), WM_GETFONT, 0, 0));
    ASSERT_NE(hfont, nullptr);
    GetObjectW(hfont, sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -scaled(form->description().FontHeight, dpi)) << "the caption's font";

    HWND picture = windowOf(window, *image);
    const RECT p = inClient(window, picture);
    EXPECT_EQ(p.left, scaled(10, dpi));
    EXPECT_EQ(p.top, scaled(10, dpi));
    EXPECT_EQ(p.right - p.left, scaled(4, dpi));
    EXPECT_EQ(p.bottom - p.top, scaled(3, dpi));
    // A screen reader outlines the picture where it is on the screen, in device pixels.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const RECT located = accessibleLocation(picture);
    EXPECT_EQ(located.left, origin.x + scaled(10, dpi)) << "the picture's accessible location";
    EXPECT_EQ(located.top, origin.y + scaled(10, dpi));
    EXPECT_EQ(located.right - located.left, scaled(4, dpi));
    EXPECT_EQ(located.bottom - located.top, scaled(3, dpi));
    // Where the ratio is whole, each bitmap pixel is a square block of device pixels on the
    // screen; elsewhere the blocks differ by one, as whole pixels must.
    if (dpi % 96 != 0)
        return;
    HDC dc = GetDC(window);
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x) {
            const int bx = (x - p.left) * 96 / dpi;
            const int by = (y - p.top) * 96 / dpi;
            const TColor expected = bx == 1 && by == 0 ? Other : Face;
            EXPECT_EQ(TColor(GetPixel(dc, x, y)), expected) << "device pixel " << x - p.left << "," << y - p.top;
        }
    ReleaseDC(window, dc);
}

// 150 %, 200 % and 300 %.
INSTANTIATE_TEST_SUITE_P(Screens, DensityChange, ::testing::Values(144, 192, 288),
                         [](const auto &info) { return std::to_string(info.param) + "Dpi"; });

} // namespace
