// The program's icon: the prism on a transparent background, shrunk smoothly to the small
// sizes and grown crisply to the large one.
#include "Unit1/Scene.h"
#include "platform/ProgramIcon.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>

namespace {

bool isDrawingColour(QRgb c)
{
    const QRgb rgb = c & 0xFFFFFFu;
    for (TColor d : {Scene::EdgeColor, Scene::TopColor, Scene::Yellow, Scene::Lime, Scene::Aqua, Scene::Orange})
        if (rgb == ((TColor(redOf(d)) << 16) | (TColor(greenOf(d)) << 8) | blueOf(d)))
            return true;
    return false;
}

class IconSizes : public ::testing::TestWithParam<int> { };

TEST_P(IconSizes, IsSquareWithATransparentBackgroundAroundAnOpaquePrism)
{
    const int size = GetParam();
    const QImage icon = programIconImage(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    ASSERT_TRUE(icon.hasAlphaChannel());
    // Around the prism nothing shows: not the window colour the frame was drawn on, nor
    // anything else.
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        EXPECT_EQ(icon.pixel(corner), 0u) << "corner " << corner.x() << "," << corner.y();
    // The middle of the icon lies on the prism's front.
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

TEST_P(IconSizes, IsShrunkByAveragingAndGrownByRepeatingPixels)
{
    const int size = GetParam();
    const QImage icon = programIconImage(size).convertToFormat(QImage::Format_ARGB32);
    int blended = 0; // pixels half covered: an edge averaged with the transparent background
    std::set<QRgb> colours;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb c = icon.pixel(x, y);
            if (qAlpha(c) != 0 && qAlpha(c) != 255)
                ++blended;
            if (qAlpha(c) == 255)
                colours.insert(c);
        }
    }
    if (size < 146) {
        EXPECT_GT(blended, 0) << "a shrunk icon averages its pixels, so its outline is soft";
        EXPECT_GT(colours.size(), 7u) << "a shrunk icon mixes the colours of neighbouring pixels";
    } else {
        EXPECT_EQ(blended, 0) << "a grown icon repeats its pixels, so its outline stays sharp";
        // Every other pixel is fully transparent: the background is keyed out, not kept.
        for (QRgb c : colours)
            EXPECT_TRUE(isDrawingColour(c)) << std::hex << c << " is not a colour of the frame";
        EXPECT_GE(colours.size(), 4u) << "edges, top and two faces";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHicolorSize, IconSizes, ::testing::ValuesIn(ProgramIconSizes));

} // namespace
