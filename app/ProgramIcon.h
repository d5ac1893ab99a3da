// The program's icon: the prism a little turned, drawn by the core itself, with the window
// colour around it left transparent. The running window, the installed icons, the Windows
// program's icon resource and the web page's favicon all come from here.
#pragma once

#include "platform/Application.h" // IconSizes, the sizes in which it is drawn and installed

#include <cstdint>
#include <vector>

// The icon at `size` x `size` pixels: premultiplied RGBA, four bytes a pixel, row by row.
// Shrunk, each pixel averages the area it covers; grown, each pixel repeats the nearest.
std::vector<std::uint8_t> programIcon(int size);
