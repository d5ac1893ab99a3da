// At a device pixel ratio of 2 the picture is the bitmap with every pixel doubled: sampled,
// never blended.
#include "QtWindowFixture.h"
#include "platform/qt/QtColor.h"

namespace {

class HiDpi : public QtWindowFixture { };

TEST_F(HiDpi, ThePictureIsTheBitmapWithEveryPixelDoubled)
{
    load();
    ASSERT_EQ(window()->devicePixelRatio(), 2.0) << "run this test with QT_SCALE_FACTOR=2";
    click(form->Button1);
    for (int i = 0; i < 9; ++i) // 6.75: a narrow left face, slanted edges everywhere
        ASSERT_TRUE(tick());
    QApplication::processEvents();

    const QImage shown = window()->grab(shownAt(*Image)).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(282, 292));
    const Bitmap &bitmap = Image->Picture().bitmap();
    for (int y = 0; y < 292; ++y)
        for (int x = 0; x < 282; ++x)
            ASSERT_EQ(shown.pixel(x, y), toQRgb(bitmap.pixel(x / 2, y / 2))) << "device pixel " << x << "," << y;
}

} // namespace
