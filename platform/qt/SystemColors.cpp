// System colours from the application palette, which follows the desktop's colour scheme
// (the platform theme). The program never sets that palette itself.
#include "platform/SystemColors.h"

#include "QtColor.h"

#include <QApplication>
#include <QPalette>

TColor ColorToRGB(TColor color)
{
    if ((color & 0x80000000u) == 0)
        return color;
    // The window's button-face colour is the only system colour the program uses; every
    // system colour resolves through the palette's button role.
    return fromQColor(QApplication::palette().color(QPalette::Active, QPalette::Button));
}
