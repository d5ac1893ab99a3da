// The program's icon: the prism a little turned, drawn by the core itself, with the window
// colour around it left transparent. The running window, the installed icons, the Windows
// program's icon resource and the web page's favicon all come from here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The sizes in which the icon is installed: the usual hicolor sizes, 16 to 256 pixels.
constexpr std::array<int, 8> ProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The icon at `size` x `size` pixels: premultiplied RGBA, four bytes a pixel, row by row.
// Shrunk, each pixel averages the area it covers; grown, each pixel repeats the nearest.
std::vector<std::uint8_t> programIcon(int size);
