// What the controls hold and do, the same on every side; each side carries the changes over
// to its own widgets through the native* members.
#include "Controls.h"

#include "Application.h"
#include "Forms.h"
#include "SystemColors.h"

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    nativeBoundsChanged();
}

TButton::TButton(TForm *owner) : TControl(owner)
{
    m_native.reset(createNative(*this, *owner));
}

TButton::~TButton()
{
    // The widget calls back into the button: it goes while the button is whole.
    m_native.reset();
}

void TButton::SetCaption(const std::string &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    nativeCaptionChanged();
}

void TButton::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    nativeEnabledChanged();
}

void TButton::clicked()
{
    ++m_pressesReported;
    // A side may still deliver a press that it queued before the button was greyed.
    if (m_enabled && OnClick)
        runHandler([this] { OnClick(this); });
}

TImage::TImage(TForm *owner) : TControl(owner), m_form(*owner)
{
    m_native.reset(createNative(*this, *owner));
    m_picture.onChanged = [this] { bitmapChanged(); };
}

TImage::~TImage()
{
    // The widget paints from the picture: it goes while the picture is still there.
    m_native.reset();
}

void TImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize)
        fitToBitmap();
}

void TImage::SetTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    changed();
}

TColor TImage::transparentKey()
{
    if (!m_transparent || !m_picture.hasBitmap())
        return NoKey;
    const Bitmap &b = m_picture.bitmap();
    if (b.Width() == 0 || b.Height() == 0)
        return NoKey;
    return b.pixel(0, b.Height() - 1);
}

void TImage::SetAccessibleText(const std::string &name, const std::string &description)
{
    const bool nameChanged = name != m_name;
    const bool descriptionChanged = description != m_description;
    m_name = name;
    m_description = description;
    if (nameChanged || descriptionChanged)
        nativeAccessibleTextChanged(nameChanged, descriptionChanged);
}

void TImage::bitmapChanged()
{
    if (m_autoSize)
        fitToBitmap();
    changed();
}

void TImage::changed()
{
    m_stale = true;
    // A frame changes the bitmap a score of times; one repaint shows them all.
    if (!m_repaintAsked) {
        m_repaintAsked = true;
        nativeRepaint();
    }
}

void TImage::fitToBitmap()
{
    if (!m_picture.hasBitmap()) {
        SetBounds(Left(), Top(), 0, 0);
        return;
    }
    const Bitmap &b = m_picture.bitmap();
    if (b.Width() > 0 && b.Height() > 0)
        SetBounds(Left(), Top(), b.Width(), b.Height());
}

ScreenPixels TImage::screenPixels(PixelOrder order)
{
    m_repaintAsked = false;
    if (!m_picture.hasBitmap() || m_picture.bitmap().Width() == 0 || m_picture.bitmap().Height() == 0)
        return {};
    const Bitmap &b = m_picture.bitmap();
    const std::size_t count = std::size_t(b.Width()) * std::size_t(b.Height());
    // The form's colour follows the desktop's scheme, which may change between frames.
    const std::uint32_t keyShown = screenPixel(ColorToRGB(m_form.Color()), order);
    if (m_stale || order != m_order || keyShown != m_keyShown || m_screen.size() != count) {
        m_stale = false;
        m_order = order;
        m_keyShown = keyShown;
        m_screen.resize(count);
        // Without a key, NoKey matches no pixel. The bitmap's rows have no gaps
        // between them, nor have the screen pixels': the picture converts as one run.
        toScreen(b.pixels().data(), m_screen.data(), count, transparentKey(), keyShown, order);
    }
    return {b.Width(), b.Height(), m_screen.data()};
}
