// Conversions between our $00BBGGRR colours and Qt's. Header-only; only Qt code includes it.
#pragma once

#include "platform/pixels/Color.h"

#include <QColor>
#include <QRgb>

inline QRgb toQRgb(TColor c)
{
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

inline TColor fromQColor(const QColor &c)
{
    const QRgb rgb = c.rgb();
    return rgbColor(std::uint8_t(qRed(rgb)), std::uint8_t(qGreen(rgb)), std::uint8_t(qBlue(rgb)));
}
