// The surface's pixel store, the bitmap that resizes it, and the picture that holds one.
#include "Bitmap.h"

#include <algorithm>

void Surface::resize(int width, int height, TColor fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;

    // Build the new grid in the fill colour and carry over what both sizes share.
    std::vector<TColor> resized(std::size_t(width) * std::size_t(height), fill);
    const int keepWidth = std::min(width, m_width);
    const int keepHeight = std::min(height, m_height);
    for (int y = 0; y < keepHeight; ++y) {
        const TColor *from = scanline(y);
        std::copy(from, from + keepWidth, resized.data() + std::size_t(y) * std::size_t(width));
    }
    m_pixels = std::move(resized);
    m_width = width;
    m_height = height;
    notifyChanged();
}

Bitmap::Bitmap() : m_canvas(*this)
{
}

void Bitmap::SetWidth(int width)
{
    resize(width, Height(), m_canvas.Brush.Color);
}

void Bitmap::SetHeight(int height)
{
    resize(Width(), height, m_canvas.Brush.Color);
}

Bitmap &Picture::bitmap()
{
    if (!m_bitmap) {
        m_bitmap = std::make_unique<Bitmap>();
        m_bitmap->onChanged = [this] {
            if (onChanged)
                onChanged();
        };
    }
    return *m_bitmap;
}
