// A grid of full-RGB pixels, row by row without gaps between the rows, and the callback
// through which a view learns that they changed. What the canvas draws on; the bitmap is
// one that owns a canvas and can be resized.
#pragma once

#include "Color.h"

#include <cstddef>
#include <functional>
#include <vector>

class Surface {
public:
    Surface() = default;
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    TColor pixel(int x, int y) const { return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Row access for painters that clip first and then run over whole rows.
    TColor *scanline(int y) { return m_pixels.data() + std::size_t(y) * std::size_t(m_width); }
    const TColor *scanline(int y) const { return m_pixels.data() + std::size_t(y) * std::size_t(m_width); }
    const std::vector<TColor> &pixels() const { return m_pixels; }

    // Called after every operation that may have changed pixels or the size, so that a
    // view can schedule a repaint. Never called while an operation is half done.
    std::function<void()> onChanged;
    void notifyChanged() const
    {
        if (onChanged)
            onChanged();
    }

protected:
    ~Surface() = default;
    // Pixels that the new size adds are `fill`; pixels that stay keep their colour. Tells
    // the view when the size changed.
    void resize(int width, int height, TColor fill);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<TColor> m_pixels;
};
