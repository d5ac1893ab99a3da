// The bitmap: a surface of full-RGB pixels that owns its canvas and can be resized, and the
// picture that holds at most one bitmap. Pure C++; the window observes changes through the
// surface's callback.
#pragma once

#include "Canvas.h"
#include "Color.h"
#include "Surface.h"

#include <functional>
#include <memory>

class Bitmap : public Surface {
public:
    Bitmap();

    // Pixels that a new size adds are painted in the canvas's brush colour at that moment;
    // pixels that stay keep their colour.
    void SetWidth(int width);
    void SetHeight(int height);

    class Canvas &Canvas() { return m_canvas; }

private:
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
