// The drawing surface's pixel store and the picture that holds it.
#include "Bitmap.h"

#include <algorithm>

Bitmap::Bitmap() : m_canvas(*this)
{
}

void Bitmap::SetWidth(int width)
{
    resize(width, m_height);
}

void Bitmap::SetHeight(int height)
{
    resize(m_width, height);
}

void Bitmap::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;

    // Build the new grid in the brush colour and carry over what both sizes share.
    std::vector<TColor> resized(std::size_t(width) * std::size_t(height), m_canvas.Brush.Color);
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
