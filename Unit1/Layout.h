// The main window's layout: the stored description's size and buttons, and the places that
// FormCreate gives the picture and the buttons. The build writes these values out for the
// scripts that drive the real program (layout.env, layout.json), so that every place they
// click on or look at comes from here.
#pragma once

#include "Scene.h" // SceneConstants::PrismHeight, from which the picture's size follows

namespace Layout {

// The stored description's client size and buttons (left, top, right, bottom): what the
// window is before FormCreate lays it out, and what remains if FormCreate stops early.
constexpr int StoredClientWidth = 661;
constexpr int StoredClientHeight = 451;
constexpr Rect StoredButton1{40, 352, 115, 377};
constexpr Rect StoredButton2{40, 383, 115, 408};

// Every gap in the layout: above the picture, between the controls and below them, and
// half of the extra width beside the ellipse.
constexpr int Margin = 20;

// numerator / denominator rounded to the nearest integer, ties to the even one, as config
// rounds the ellipse's width.
constexpr int roundedHalfEven(int numerator, int denominator)
{
    const int down = numerator / denominator;
    const int twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && down % 2 != 0))
        return down + 1;
    return down;
}

// The picture's size, as config sizes the bitmap: the ellipse is 1.4 times as wide as the
// prism is high and a third as high as it is wide, and the picture holds the ellipse's
// right-most column too and the prism's height below it.
constexpr int EllipseWidth = roundedHalfEven(SceneConstants::PrismHeight * 14, 10);
constexpr int PictureWidth = EllipseWidth + 1;
constexpr int PictureHeight = EllipseWidth / 3 + SceneConstants::PrismHeight;

// FormCreate keeps the buttons' stored size, stacks picture and buttons with a margin
// between them, and centres each across a client area a margin wider than the ellipse on
// either side.
constexpr int ButtonWidth = StoredButton1.right - StoredButton1.left;
constexpr int ButtonHeight = StoredButton1.bottom - StoredButton1.top;
constexpr int ClientWidth = EllipseWidth + 2 * Margin;

constexpr Rect centredBelow(int top, int width, int height)
{
    const int left = (ClientWidth - width) / 2;
    return {left, top, left + width, top + height};
}
constexpr Rect Picture = centredBelow(Margin, PictureWidth, PictureHeight);
constexpr Rect Button1 = centredBelow(Picture.bottom + Margin, ButtonWidth, ButtonHeight);
constexpr Rect Button2 = centredBelow(Button1.bottom + Margin, ButtonWidth, ButtonHeight);
constexpr int ClientHeight = Button2.bottom + Margin;

} // namespace Layout
