// System colours from the application palette, which follows the desktop's colour scheme
// (the platform theme). The program never sets that palette itself.
#include "platform/SystemColors.h"

#include "QtColor.h"

#include <QApplication>
#include <QPalette>

TColor systemColor(int)
{
    // The window's button face is the only system colour the program uses; every system
    // colour resolves through the palette's button role.
    return fromQColor(QApplication::palette().color(QPalette::Active, QPalette::Button));
}
