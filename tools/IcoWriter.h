// Icon files for Windows (.ico): one 32-bit image with alpha per size, as Windows Vista and
// later read them for windows, the task bar and Explorer, and as browsers read a favicon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IcoImage {
    int size = 0; // width and height, 1 to 256
    std::vector<std::uint8_t> rgba; // premultiplied RGBA, row by row, top row first
};

// The bytes of an .ico file holding `images`.
std::string icoFile(const std::vector<IcoImage> &images);
