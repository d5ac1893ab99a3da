// The drawing surface: a grid of full-RGB pixels that owns its canvas, and the picture
// that holds at most one bitmap. Pure C++; the window observes changes through a callback.
#pragma once

#include "Canvas.h"
#include "Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Bitmap {
public:
    Bitmap();
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Pixels that a new size adds are painted in the canvas's brush colour at that moment;
    // pixels that stay keep their colour.
    void SetWidth(int width);
    void SetHeight(int height);

    class Canvas &Canvas() { return m_canvas; }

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

private:
    void resize(int width, int height);

    int m_width = 0;
    int m_height = 0;
    std::vector<TColor> m_pixels;
    class Canvas m_canvas;
};

// Holds the picture control's bitmap. Asking for the bitmap creates an empty 0 x 0 one when
// there is none yet, as the control does when code first reaches for it.
class Picture {
public:
    bool hasBitmap() const { return m_bitmap != nullptr; }
    Bitmap &bitmap();
    // Called whenever the bitmap (once it exists) changes; see Bitmap::onChanged.
    std::function<void()> onChanged;

private:
    std::unique_ptr<Bitmap> m_bitmap;
};
