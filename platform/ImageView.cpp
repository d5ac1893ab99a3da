// The picture control. A tick draws into the bitmap; the bitmap reports each change, which
// only marks the converted image stale and schedules one repaint of this control. Painting
// converts at most once per frame and copies pixels.
#include "ImageView.h"

#include <QAccessibleWidget>
#include <QPainter>

#ifdef __SSE2__
#include <emmintrin.h> // four pixels at a time: this runs over the whole picture every frame
#endif

namespace {

// $00BBGGRR to premultiplied $AARRGGBB, opaque, except the key colour, which becomes 0.
inline QRgb convertPixel(TColor c, TColor key)
{
    return c == key ? 0u : (0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
}

void convertRow(const TColor *from, QRgb *to, int width, TColor key)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i green = _mm_set1_epi32(0xFF00);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
        __m128i argb = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(c, low), 16), _mm_and_si128(c, green));
        argb = _mm_or_si128(argb, _mm_and_si128(_mm_srli_epi32(c, 16), low));
        argb = _mm_or_si128(argb, alpha);
        argb = _mm_andnot_si128(_mm_cmpeq_epi32(c, keys), argb);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), argb);
    }
#endif
    for (; x < width; ++x)
        to[x] = convertPixel(from[x], key);
}

// To assistive technology the picture control is an image (AT-SPI's role "image"), not the
// unnamed filler that a plain widget is.
QAccessibleInterface *accessibleImage(const QString &, QObject *object)
{
    if (auto *view = dynamic_cast<ImageView *>(object))
        return new QAccessibleWidget(view, QAccessible::Graphic);
    return nullptr;
}

} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleImage);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("Image"));
    m_picture.onChanged = [this] { bitmapChanged(); };
    resize(0, 0);
}

void ImageView::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize)
        fitToBitmap();
}

void ImageView::SetTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    m_dirty = true;
    update();
}

void ImageView::SetAccessibleText(const QString &name, const QString &description)
{
    // Qt announces each change (name-changed, description-changed); a tick that changes
    // nothing announces nothing.
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void ImageView::bitmapChanged()
{
    if (m_autoSize)
        fitToBitmap();
    if (!m_dirty) {
        m_dirty = true;
        update();
    }
}

void ImageView::fitToBitmap()
{
    if (!m_picture.hasBitmap()) {
        resize(0, 0);
        return;
    }
    const Bitmap &b = m_picture.bitmap();
    if (b.Width() > 0 && b.Height() > 0 && size() != QSize(b.Width(), b.Height()))
        resize(b.Width(), b.Height());
}

const QImage &ImageView::displayImage()
{
    if (!m_dirty)
        return m_image;
    m_dirty = false;
    if (!m_picture.hasBitmap() || m_picture.bitmap().Width() == 0 || m_picture.bitmap().Height() == 0) {
        m_image = QImage();
        return m_image;
    }
    const Bitmap &b = m_picture.bitmap();
    const int w = b.Width();
    const int h = b.Height();
    if (m_image.size() != QSize(w, h))
        m_image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // With transparency on, the key colour maps to a fully transparent pixel; no colour
    // can match a key that has its top byte set.
    const TColor key = m_transparent ? b.pixel(0, h - 1) : 0xFF000000u;
    for (int y = 0; y < h; ++y)
        convertRow(b.scanline(y), reinterpret_cast<QRgb *>(m_image.scanLine(y)), w, key);
    return m_image;
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QImage &image = displayImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    // On screens with more device pixels than logical ones, each bitmap pixel becomes a
    // block of whole device pixels: sampled, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, image.width(), image.height()), image);
}
