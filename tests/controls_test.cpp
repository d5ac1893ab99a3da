// The controls on the Qt side: the picture control's transparency key, its automatic size,
// and who frees what.
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/QtNative.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

namespace {

constexpr TColor FormColour = rgbColor(0xC0, 0xC8, 0xD0);

TFormDescription plainForm()
{
    TFormDescription d;
    d.Caption = "test";
    d.ClientWidth = 40;
    d.ClientHeight = 30;
    d.Color = FormColour; // a colour of its own, not a system colour
    return d;
}

// On a bitmap whose corners differ, only pixels of the bottom-left pixel's colour are left
// out, and the form's colour shows through them. (In the program's own frames every corner
// holds the background, so they cannot tell the corners apart.)
TEST(PictureControl, LeavesOutExactlyThePixelsOfTheBottomLeftPixelsColour)
{
    TForm form(plainForm());
    auto *image = new TImage(&form);
    image->SetAutoSize(true);
    image->SetBounds(5, 6, 0, 0);
    const TColor key = rgbColor(10, 20, 30);
    const TColor other = rgbColor(200, 100, 50);
    const std::vector<std::vector<TColor>> rows{
        {other, key, other, key},
        {key, other, rgbColor(255, 0, 255), other},
        {key, key, other, rgbColor(0, 255, 255)},
    };
    Bitmap &b = image->Picture().bitmap();
    b.Canvas().Brush.Color = other;
    b.SetWidth(4);
    b.SetHeight(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b.scanline(y)[x] = rows[std::size_t(y)][std::size_t(x)];
    b.notifyChanged();
    EXPECT_EQ(image->BoundsRect(), (Rect{5, 6, 9, 9})) << "sized to the bitmap, in its place";
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nativeWidget(form)));

    for (bool transparent : {false, true}) {
        image->SetTransparent(transparent);
        QApplication::processEvents();
        const QImage shown
            = nativeWidget(form)->grab(QRect(5, 6, 4, 3)).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(4, 3));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const TColor c = rows[std::size_t(y)][std::size_t(x)];
                const TColor expected = transparent && c == key ? FormColour : c;
                EXPECT_EQ(shown.pixel(x, y), toQRgb(expected))
                    << "pixel " << x << "," << y << (transparent ? " transparent" : "");
            }
        }
    }
}

TEST(PictureControl, WithoutABitmapMeasuresNothingAndWithAnEmptyOneKeepsItsSize)
{
    TForm form(plainForm());
    auto *image = new TImage(&form);
    image->SetBounds(3, 4, 10, 10);
    image->SetAutoSize(true);
    EXPECT_EQ(image->BoundsRect(), (Rect{3, 4, 3, 4})) << "no bitmap yet: 0 x 0";
    Bitmap &b = image->Picture().bitmap();
    b.SetWidth(7); // no pixels while the height is 0: the size stays
    EXPECT_EQ(image->BoundsRect(), (Rect{3, 4, 3, 4}));
    b.SetHeight(2);
    EXPECT_EQ(image->BoundsRect(), (Rect{3, 4, 10, 6}));
    EXPECT_EQ(nativeWidget(*image)->geometry(), QRect(3, 4, 7, 2)) << "the widget follows";
}

// A form frees its controls; a control freed earlier leaves the form first, so nothing is
// freed twice (the sanitizer build would see it).
TEST(Components, AFormFreesItsControlsAndAControlFreedEarlierLeavesIt)
{
    auto form = std::make_unique<TForm>(plainForm());
    auto *first = new TButton(form.get());
    auto *image = new TImage(form.get());
    new TButton(form.get());
    EXPECT_EQ(first->Owner(), form.get());
    delete image;
    delete first;
    form->Show();
    form.reset();
    SUCCEED() << "no control was freed twice";
}

} // namespace
