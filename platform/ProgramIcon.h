// The program's icon: the prism a little turned, drawn by the core itself, with the window
// colour around it left transparent. The running window and the installed icons share it.
#pragma once

#include <QIcon>
#include <QImage>

#include <array>

// The sizes in which the icon is drawn: the usual hicolor sizes, 16 to 256 pixels square.
constexpr std::array<int, 8> ProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The icon at `size` x `size` pixels, premultiplied ARGB32.
QImage programIconImage(int size);

// The icon in every size of ProgramIconSizes, for the window manager and the task bar.
QIcon programIcon();
