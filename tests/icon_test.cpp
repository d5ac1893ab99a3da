// The program's icon: the prism on a transparent background, shrunk to the small sizes by
// averaging and grown to the large one by repeating pixels.
#include "Unit1/Scene.h"
#include "app/ProgramIcon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
};

std::vector<Pixel> icon(int size)
{
    const std::vector<std::uint8_t> bytes = programIcon(size);
    EXPECT_EQ(bytes.size(), std::size_t(size) * std::size_t(size) * 4);
    std::vector<Pixel> pixels(bytes.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
    return pixels;
}

bool isDrawingColour(const Pixel &p)
{
    for (TColor d : {Scene::EdgeColor, Scene::TopColor, Scene::Yellow, Scene::Lime, Scene::Aqua, Scene::Orange})
        if (p.r == redOf(d) && p.g == greenOf(d) && p.b == blueOf(d))
            return true;
    return false;
}

// How much of the square the prism covers, from 0 to 1.
double coverage(const std::vector<Pixel> &pixels)
{
    double sum = 0;
    for (const Pixel &p : pixels)
        sum += p.a / 255.0;
    return sum / double(pixels.size());
}

// The art itself: at the frame's own height nothing is scaled.
constexpr int ArtSide = 146;

class EveryIconSize : public ::testing::TestWithParam<int> { };

TEST_P(EveryIconSize, IsATransparentSquareAroundAnOpaquePrism)
{
    const int size = GetParam();
    const auto pixels = icon(size);
    auto at = [&](int x, int y) { return pixels[std::size_t(y) * std::size_t(size) + std::size_t(x)]; };
    // Around the prism nothing shows: not the window colour the frame was drawn on, nor
    // anything else; premultiplied, a transparent pixel has no colour either.
    for (const auto &[x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        const Pixel p = at(x, y);
        EXPECT_EQ(p.a, 0) << "corner " << x << "," << y;
        EXPECT_EQ(p.r | p.g | p.b, 0) << "corner " << x << "," << y;
    }
    EXPECT_EQ(at(size / 2, size / 2).a, 255) << "the middle lies on the prism";
}

TEST_P(EveryIconSize, IsShrunkByAveragingAndGrownByRepeatingPixels)
{
    const int size = GetParam();
    const auto pixels = icon(size);
    int blended = 0; // pixels partly covered: an edge averaged with the transparent background
    std::set<std::uint32_t> colours;
    bool onlyDrawingColours = true;
    for (const Pixel &p : pixels) {
        if (p.a != 0 && p.a != 255)
            ++blended;
        if (p.a == 255) {
            colours.insert(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
            onlyDrawingColours = onlyDrawingColours && isDrawingColour(p);
        }
    }
    if (size < ArtSide) {
        EXPECT_GT(blended, 0) << "a shrunk icon averages its pixels, so its outline is soft";
        EXPECT_GT(colours.size(), 7u) << "a shrunk icon mixes the colours of neighbouring pixels";
        // Averaging keeps the area: the prism covers as much of the icon as of the art.
        EXPECT_NEAR(coverage(pixels), coverage(icon(ArtSide)), 0.005);
    } else {
        // A grown icon repeats its pixels: its outline stays sharp, every pixel is either
        // fully transparent or one of the frame's own colours.
        EXPECT_EQ(blended, 0);
        EXPECT_TRUE(onlyDrawingColours);
        EXPECT_GE(colours.size(), 4u) << "edges, top and two faces";
    }
}

INSTANTIATE_TEST_SUITE_P(Hicolor, EveryIconSize, ::testing::ValuesIn(IconSizes));

} // namespace
