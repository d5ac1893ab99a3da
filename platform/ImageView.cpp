// The picture control. A tick draws into the bitmap; the bitmap reports each change, which
// only marks the converted image stale and schedules one repaint of this control. Painting
// converts at most once per frame and copies pixels.
#include "ImageView.h"

#include "QtColor.h"

#include <QPainter>

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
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
    const TColor key = b.pixel(0, h - 1);
    for (int y = 0; y < h; ++y) {
        const TColor *from = b.scanline(y);
        auto *to = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x)
            to[x] = (m_transparent && from[x] == key) ? 0 : toQRgb(from[x]);
    }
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
