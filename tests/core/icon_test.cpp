// The program's icon: the prism on a transparent background, shrunk to the small sizes by
// averaging and grown to the large one by repeating pixels.
#include "Unit1/Scene.h"
#include "app/ProgramIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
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

// Where each colour of the prism lies, and how much of it there is, as the icon must show
// them at every size: the frame after five ticks, drawn by the core on a window colour that
// is left out, centred in a square as large as its longer side, and scaled. Averaging over
// the area a pixel covers keeps the amount of each premultiplied channel and its centre of
// mass exactly; repeating the nearest pixel keeps them within a fraction of a pixel. So each
// channel's amount and centre, taken from the frame itself, must come out at every size:
// the prism in its place, with its colours where they belong.
struct Moments {
    double mass = 0; // in the square's units: one pixel of the frame is 1
    double x = 0, y = 0; // the centre of mass, in pixels of the frame
};

std::array<Moments, 4> momentsOfTheFrame()
{
    constexpr TColor WindowColour = rgbColor(0xF0, 0xF0, 0xF0); // no drawing colour
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    config(scene, WindowColour);
    Zeichnen(scene);
    for (int tick = 0; tick < 5; ++tick)
        renderTick(scene);
    const Bitmap &b = picture.bitmap();
    const int side = std::max(b.Width(), b.Height());
    // Centred in whole pixels, as the icon places the frame.
    const int left = (side - b.Width()) / 2;
    const int top = (side - b.Height()) / 2;
    std::array<Moments, 4> m{};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor c = b.pixel(x, y);
            if (c == WindowColour)
                continue;
            const double channels[4] = {double(redOf(c)), double(greenOf(c)), double(blueOf(c)), 255.0};
            for (std::size_t k = 0; k < 4; ++k) {
                m[k].mass += channels[k];
                m[k].x += channels[k] * (left + x + 0.5);
                m[k].y += channels[k] * (top + y + 0.5);
            }
        }
    for (Moments &k : m) {
        k.x /= k.mass;
        k.y /= k.mass;
    }
    return m;
}

TEST_P(EveryIconSize, ShowsEachColourOfThePrismWhereTheFrameHasIt)
{
    static const std::array<Moments, 4> frame = momentsOfTheFrame();
    const int size = GetParam();
    const auto pixels = icon(size);
    const double scale = double(ArtSide) / size; // frame pixels an icon pixel
    std::array<Moments, 4> m{};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Pixel &p = pixels[std::size_t(y) * std::size_t(size) + std::size_t(x)];
            const double channels[4] = {double(p.r), double(p.g), double(p.b), double(p.a)};
            for (std::size_t k = 0; k < 4; ++k) {
                m[k].mass += channels[k];
                m[k].x += channels[k] * (x + 0.5) * scale;
                m[k].y += channels[k] * (y + 0.5) * scale;
            }
        }
    for (std::size_t k = 0; k < 4; ++k) {
        const char *channel = "RGBA" + k;
        m[k].x /= m[k].mass;
        m[k].y /= m[k].mass;
        EXPECT_NEAR(m[k].mass * scale * scale / frame[k].mass, 1.0, 0.01)
            << std::string(channel, 1) << ": how much of it";
        // Averaged, within a tenth of an icon pixel; repeated, within a quarter of a frame
        // pixel, since whole pixels repeat one or two times over. A picture shifted by half
        // a pixel of the frame or of the icon is outside either.
        const double within = size < ArtSide ? 0.1 * scale : 0.25;
        EXPECT_NEAR(m[k].x, frame[k].x, within) << std::string(channel, 1) << ": its centre across";
        EXPECT_NEAR(m[k].y, frame[k].y, within) << std::string(channel, 1) << ": its centre down";
    }
}

INSTANTIATE_TEST_SUITE_P(Hicolor, EveryIconSize, ::testing::ValuesIn(IconSizes));

} // namespace
