// The program's icon, drawn from a frame of the prism by the core; needs Qt Gui only.
#include "ProgramIcon.h"

#include "Unit1/Scene.h"
#include "platform/QtColor.h"

#include <QPixmap>

#include <algorithm>

namespace {

// The prism after this many ticks shows three faces and the top.
constexpr int IconTicks = 5;
// Any window colour that no drawing colour has; it is keyed out.
constexpr TColor IconBackground = rgbColor(0xF0, 0xF0, 0xF0);

// The frame, centred in a transparent square as large as its longer side.
QImage squareArt()
{
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    config(scene, IconBackground);
    Zeichnen(scene);
    for (int n = 0; n < IconTicks; ++n)
        renderTick(scene);
    const Bitmap &bitmap = picture.bitmap();
    const int side = std::max(bitmap.Width(), bitmap.Height());
    const int left = (side - bitmap.Width()) / 2;
    const int top = (side - bitmap.Height()) / 2;
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.pixel(x, y);
            if (c != IconBackground)
                square.setPixel(left + x, top + y, toQRgb(c));
        }
    }
    return square;
}

} // namespace

QImage programIconImage(int size)
{
    // Premultiplied once here, rather than by every smooth scaling.
    static const QImage art = squareArt().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Shrinking averages the pixels; growing keeps them crisp.
    const Qt::TransformationMode mode = size < art.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
    return art.scaled(size, size, Qt::KeepAspectRatio, mode);
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : ProgramIconSizes)
        icon.addPixmap(QPixmap::fromImage(programIconImage(size)));
    return icon;
}
