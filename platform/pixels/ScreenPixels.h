// A picture as it goes to the screen, and the conversion of a bitmap's pixels to it. Pure
// C++: each side of the platform copies the result as it stands.
#pragma once

#include "Color.h"

#include <cstddef>
#include <cstdint>

// A picture as it goes to the screen: one 32-bit pixel a bitmap pixel, row by row, opaque.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    const std::uint32_t *pixels = nullptr; // width * height of them; null when empty
};

// The two ways in which the screens of our sides lay out an opaque 32-bit pixel.
enum class PixelOrder {
    Argb, // $FFRRGGBB: blue in the lowest byte, as Qt's RGB32 and a Windows DIB have it
    Abgr, // $FFBBGGRR: red in the lowest byte, as a browser's ImageData has it
};

// $00BBGGRR, as the bitmap holds it, to an opaque screen pixel.
constexpr std::uint32_t screenPixel(TColor c, PixelOrder order)
{
    if (order == PixelOrder::Abgr)
        return 0xFF000000u | c;
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// A key that matches no pixel: no $00BBGGRR colour has its top byte set.
constexpr TColor NoColorKey = 0xFF000000u;

// `count` pixels as the screen shows them, those of colour `key` in `keyShown` instead.
void toScreen(const TColor *from, std::uint32_t *to, std::size_t count, TColor key, std::uint32_t keyShown,
              PixelOrder order);
