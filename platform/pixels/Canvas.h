// The canvas of a surface: a pen, a brush and a current position, and the few drawing
// operations the program uses, each with a fixed pixel rule. Pure C++, no toolkit.
#pragma once

#include "Color.h"
#include "Geometry.h"

#include <vector>

class Surface;

enum class FillStyle { fsSurface, fsBorder };
using enum FillStyle;

class Canvas {
public:
    explicit Canvas(Surface &surface) : m_surface(surface) { }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // A fresh canvas draws black lines and paints white areas, from (0, 0).
    struct {
        TColor Color = rgbColor(0, 0, 0);
    } Pen;
    struct {
        TColor Color = rgbColor(255, 255, 255);
    } Brush;

    Point PenPos() const { return m_penPos; }

    void MoveTo(int x, int y);
    // Draws from the current position towards (x, y) and leaves the end pixel out, so that
    // consecutive segments of an outline meet without drawing a pixel twice.
    void LineTo(int x, int y);
    // fsSurface: repaints, in the brush colour, the 4-connected area of `color` around the
    // seed. A seed outside the surface or of another colour changes nothing.
    void FloodFill(int x, int y, TColor color, FillStyle style);
    void FillRect(const Rect &rect);
    Rect ClipRect() const;

private:
    struct Span {
        int left;
        int right; // inclusive
        int y;
        int dy; // the direction in which to look for more pixels
    };
    void fillSurface(int x, int y, TColor target);
    friend struct SpanFill; // the fill's loops (Canvas.cpp)
    void drawVertical(int x, int y0, int y1);
    void drawHorizontal(int y, int x0, int x1);
    void drawSlanted(Point from, Point to);

    Surface &m_surface;
    Point m_penPos;
    // Kept across fills so that a frame's fills allocate nothing once the stack has grown.
    std::vector<Span> m_spans;
};
