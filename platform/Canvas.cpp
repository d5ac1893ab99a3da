// Canvas operations. Every operation clips at its entry and notifies the bitmap once at
// its end, so a view never sees a half-drawn operation.
#include "Canvas.h"

#include "Bitmap.h"

#include <algorithm>
#include <cstdlib>

void Canvas::MoveTo(int x, int y)
{
    m_penPos = {x, y};
}

void Canvas::setPixelClipped(int x, int y)
{
    if (m_bitmap.contains(x, y))
        m_bitmap.scanline(y)[x] = Pen.Color;
}

void Canvas::LineTo(int x, int y)
{
    const Point from = m_penPos;
    m_penPos = {x, y};
    if (from == m_penPos)
        return;

    // Integer Bresenham with an explicit error term. It walks from the start pixel towards
    // the end point and stops before plotting it; every step moves to a side or corner
    // neighbour, so the result is an 8-connected path.
    const int dx = std::abs(x - from.x);
    const int dy = -std::abs(y - from.y);
    const int sx = from.x < x ? 1 : -1;
    const int sy = from.y < y ? 1 : -1;
    int err = dx + dy;
    int px = from.x;
    int py = from.y;
    while (px != x || py != y) {
        setPixelClipped(px, py);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
    m_bitmap.notifyChanged();
}

void Canvas::FloodFill(int x, int y, TColor color, FillStyle style)
{
    // Only the surface style is ever used: filling up to a border colour has no caller.
    if (style != fsSurface || !m_bitmap.contains(x, y) || m_bitmap.pixel(x, y) != color)
        return;
    // Repainting an area in its own colour changes nothing, and would never terminate below.
    if (Brush.Color == color)
        return;
    fillSurface(x, y, color);
    m_bitmap.notifyChanged();
}

// This implements a non-recursive span fill after Heckbert's "A Seed Fill Algorithm".
// Each stack entry is a run of row `y - dy` that is already painted; popping it scans row
// `y` beneath (or above) that run. Runs are painted whole, and a child span only looks
// back towards its parent where it sticks out beyond it, so no span is scanned twice.
// Callers must have checked that the seed is on the surface, has colour `target`, and that
// the brush colour differs from `target`.
void Canvas::fillSurface(int seedX, int seedY, TColor target)
{
    const int width = m_bitmap.Width();
    const int height = m_bitmap.Height();
    const TColor paint = Brush.Color;
    m_spans.clear();
    auto push = [&](int y, int left, int right, int dy) {
        if (y + dy >= 0 && y + dy < height)
            m_spans.push_back({left, right, y, dy});
    };
    push(seedY, seedX, seedX, 1);
    push(seedY + 1, seedX, seedX, -1);

    while (!m_spans.empty()) {
        const Span s = m_spans.back();
        m_spans.pop_back();
        const int dy = s.dy;
        const int y = s.y + dy;
        TColor *row = m_bitmap.scanline(y);

        int x = s.left;
        while (x >= 0 && row[x] == target)
            row[x--] = paint;

        int runLeft;
        if (x >= s.left) {
            // Nothing to the left: skip to the first fillable pixel under the parent span.
            ++x;
            while (x <= s.right && row[x] != target)
                ++x;
            if (x > s.right)
                continue;
            runLeft = x;
        } else {
            runLeft = x + 1;
            if (runLeft < s.left)
                push(y, runLeft, s.left - 1, -dy); // leaked out to the left: look back too
            x = s.left + 1;
        }
        // Here x is where a run continues or starts; the first run may reach past the
        // parent's right end, so this loop runs at least once.
        do {
            while (x < width && row[x] == target)
                row[x++] = paint;
            push(y, runLeft, x - 1, dy);
            if (x > s.right + 1)
                push(y, s.right + 1, x - 1, -dy); // leaked out to the right
            ++x;
            while (x <= s.right && row[x] != target)
                ++x;
            runLeft = x;
        } while (x <= s.right);
    }
}

void Canvas::FillRect(const Rect &rect)
{
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, m_bitmap.Width());
    const int bottom = std::min(rect.bottom, m_bitmap.Height());
    if (left >= right || top >= bottom)
        return;
    // Paint one row, then copy it down: rows of a rectangle are all alike.
    TColor *first = m_bitmap.scanline(top) + left;
    std::fill(first, first + (right - left), Brush.Color);
    for (int y = top + 1; y < bottom; ++y)
        std::copy(first, first + (right - left), m_bitmap.scanline(y) + left);
    m_bitmap.notifyChanged();
}

Rect Canvas::ClipRect() const
{
    return {0, 0, m_bitmap.Width(), m_bitmap.Height()};
}
