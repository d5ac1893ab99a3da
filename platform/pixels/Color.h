// Colours as the program stores and compares them: 32-bit values laid out as $00BBGGRR,
// red in the low byte. Pure C++, no toolkit.
#pragma once

#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor rgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return TColor(red) | (TColor(green) << 8) | (TColor(blue) << 16);
}

constexpr std::uint8_t redOf(TColor c)
{
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t greenOf(TColor c)
{
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t blueOf(TColor c)
{
    return std::uint8_t((c >> 16) & 0xFF);
}
