// Pixel rules of the drawing surface: lines, flood fills, rectangles and resizing.
#include "platform/pixels/Bitmap.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <utility>

namespace {

constexpr TColor White = rgbColor(255, 255, 255);
constexpr TColor Black = rgbColor(0, 0, 0);
constexpr TColor Red = rgbColor(255, 0, 0);

// A surface of the given size, all white, with a black pen.
struct Surface {
    Bitmap bitmap;
    Surface(int width, int height)
    {
        bitmap.Canvas().Brush.Color = White;
        bitmap.SetWidth(width);
        bitmap.SetHeight(height);
    }
    Canvas &canvas() { return bitmap.Canvas(); }
    std::set<std::pair<int, int>> pixelsOf(TColor c) const
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (bitmap.pixel(x, y) == c)
                    out.insert({x, y});
        return out;
    }
};

struct LineCase {
    Point from;
    Point to;
};

class LineToTest : public ::testing::TestWithParam<LineCase> { };

// Every line: the start pixel is drawn, the end pixel is not, the pen ends on the end point,
// and the drawn pixels form one 8-connected path of max(|dx|, |dy|) pixels that walks from
// the start towards the end without ever stepping away from it.
TEST_P(LineToTest, DrawsAnEightConnectedPathWithoutItsEndPixel)
{
    const LineCase c = GetParam();
    Surface s(40, 40);
    s.canvas().MoveTo(c.from.x, c.from.y);
    s.canvas().LineTo(c.to.x, c.to.y);

    EXPECT_EQ(s.canvas().PenPos(), c.to);
    EXPECT_EQ(s.bitmap.pixel(c.from.x, c.from.y), Black);
    EXPECT_EQ(s.bitmap.pixel(c.to.x, c.to.y), White);

    const auto drawn = s.pixelsOf(Black);
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    ASSERT_EQ(int(drawn.size()), steps);
    // Walk the path from the start: each pixel has exactly one undrawn-so-far neighbour on
    // the path, one step nearer to the end point in Chebyshev distance.
    Point at = c.from;
    std::set<std::pair<int, int>> visited{{at.x, at.y}};
    for (int i = 1; i < steps; ++i) {
        int found = 0;
        Point next{};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> p{at.x + dx, at.y + dy};
                if ((dx || dy) && drawn.count(p) && !visited.count(p)) {
                    ++found;
                    next = {p.first, p.second};
                }
            }
        ASSERT_EQ(found, 1) << "path forks or breaks after " << i << " pixels";
        const int before = std::max(std::abs(c.to.x - at.x), std::abs(c.to.y - at.y));
        const int after = std::max(std::abs(c.to.x - next.x), std::abs(c.to.y - next.y));
        ASSERT_EQ(after, before - 1);
        visited.insert({next.x, next.y});
        at = next;
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, LineToTest,
                         ::testing::Values(LineCase{{10, 5}, {10, 35}}, LineCase{{10, 35}, {10, 5}},
                                           LineCase{{3, 7}, {30, 7}}, LineCase{{30, 7}, {3, 7}},
                                           LineCase{{0, 0}, {20, 20}}, LineCase{{20, 20}, {0, 0}},
                                           LineCase{{2, 3}, {37, 11}}, LineCase{{37, 11}, {2, 3}},
                                           LineCase{{5, 38}, {9, 1}}, LineCase{{9, 1}, {5, 38}},
                                           LineCase{{1, 1}, {2, 2}}));

// Every line from the middle of a surface to each pixel of it, against Bresenham's steps
// taken one at a time: the same pixels, ties decided the same way. Shallow, steep and
// diagonal lines in every direction, and runs of every length along a row.
TEST(LineTo, DrawsThePixelsOfBresenhamsStepsTakenOneAtATime)
{
    constexpr int Size = 61;
    constexpr Point From{30, 30};
    for (int ty = 0; ty < Size; ++ty) {
        for (int tx = 0; tx < Size; ++tx) {
            Surface s(Size, Size);
            s.canvas().MoveTo(From.x, From.y);
            s.canvas().LineTo(tx, ty);
            std::set<std::pair<int, int>> expected;
            const int dx = std::abs(tx - From.x);
            const int dy = -std::abs(ty - From.y);
            int err = dx + dy;
            for (Point p = From; p.x != tx || p.y != ty;) {
                expected.insert({p.x, p.y});
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    p.x += From.x < tx ? 1 : -1;
                }
                if (e2 <= dx) {
                    err += dx;
                    p.y += From.y < ty ? 1 : -1;
                }
            }
            ASSERT_EQ(s.pixelsOf(Black), expected) << "to " << tx << "," << ty;
        }
    }
}

TEST(LineTo, VerticalEdgeCoversExactlyItsColumnUpToTheRowBeforeTheEnd)
{
    Surface s(141, 146);
    s.canvas().MoveTo(10, 5);
    s.canvas().LineTo(10, 105);
    for (int y = 0; y < 146; ++y)
        for (int x = 0; x < 141; ++x)
            ASSERT_EQ(s.bitmap.pixel(x, y), (x == 10 && y >= 5 && y <= 104) ? Black : White) << x << "," << y;
    EXPECT_EQ(s.canvas().PenPos(), (Point{10, 105}));
}

TEST(LineTo, ToTheCurrentPositionDrawsNothing)
{
    Surface s(8, 8);
    s.canvas().MoveTo(3, 3);
    s.canvas().LineTo(3, 3);
    EXPECT_TRUE(s.pixelsOf(Black).empty());
}

TEST(LineTo, PixelsOutsideTheSurfaceAreLeftOut)
{
    Surface s(10, 10);
    s.canvas().MoveTo(-5, 4);
    s.canvas().LineTo(15, 4);
    s.canvas().MoveTo(5, -20);
    s.canvas().LineTo(5, 30);
    const auto drawn = s.pixelsOf(Black);
    EXPECT_EQ(drawn.size(), 19u); // row 4 and column 5, sharing (5, 4)
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(drawn.count({i, 4}));
        EXPECT_TRUE(drawn.count({5, i}));
    }
}

// A slanted line that leaves the surface (or enters it, or crosses it) draws exactly the
// pixels that the same line draws where it lies wholly on a larger surface: clipping may
// leave pixels out, never move them.
class ClippedLine : public ::testing::TestWithParam<LineCase> { };

TEST_P(ClippedLine, DrawsThePixelsOfTheUnclippedLineThatFallOnTheSurface)
{
    constexpr int Size = 40;
    constexpr int Margin = 60; // enough for every case to lie wholly on the larger surface
    const LineCase c = GetParam();
    Surface small(Size, Size);
    small.canvas().MoveTo(c.from.x, c.from.y);
    small.canvas().LineTo(c.to.x, c.to.y);
    EXPECT_EQ(small.canvas().PenPos(), c.to);

    Surface large(Size + 2 * Margin, Size + 2 * Margin);
    large.canvas().MoveTo(c.from.x + Margin, c.from.y + Margin);
    large.canvas().LineTo(c.to.x + Margin, c.to.y + Margin);
    int drawn = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            ASSERT_EQ(small.bitmap.pixel(x, y), large.bitmap.pixel(x + Margin, y + Margin))
                << "pixel " << x << "," << y;
            drawn += small.bitmap.pixel(x, y) == Black;
        }
    }
    EXPECT_GT(drawn, 0) << "every case crosses the surface";
}

INSTANTIATE_TEST_SUITE_P(AcrossTheEdges, ClippedLine,
                         ::testing::Values(LineCase{{20, 20}, {55, 31}}, // from inside out to the right
                                           LineCase{{20, 20}, {-17, 3}}, // out to the left and up
                                           LineCase{{5, 30}, {13, 70}}, // out at the bottom, steep
                                           LineCase{{30, 9}, {36, -25}}, // out at the top, steep
                                           LineCase{{55, 31}, {20, 20}}, // from outside in
                                           LineCase{{-9, 50}, {25, 10}}, // in at a corner
                                           LineCase{{-10, 12}, {50, 27}}, // across, both ends outside
                                           LineCase{{30, -8}, {11, 47}}, // across, steep
                                           LineCase{{39, 39}, {41, 41}})); // the last pixel only

TEST(FloodFill, StopsAtAOnePixelDiagonalLine)
{
    Surface s(20, 20);
    s.canvas().MoveTo(0, 0);
    s.canvas().LineTo(20, 20); // pixels (i, i) for i = 0..19
    s.canvas().Brush.Color = Red;
    s.canvas().FloodFill(15, 2, White, fsSurface);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(s.bitmap.pixel(x, y), x == y ? Black : (x > y ? Red : White)) << x << "," << y;
}

TEST(FloodFill, ChangesNothingForASeedOfAnotherColourOrOffTheSurface)
{
    Surface s(20, 20);
    s.canvas().MoveTo(0, 10);
    s.canvas().LineTo(20, 10);
    const auto before = s.bitmap.pixels();
    s.canvas().Brush.Color = Red;
    for (Point seed : {Point{5, 10}, Point{-1, 3}, Point{3, -1}, Point{20, 3}, Point{3, 20}})
        s.canvas().FloodFill(seed.x, seed.y, White, fsSurface);
    s.canvas().FloodFill(5, 3, Red, fsSurface); // white seed, but red is asked for
    EXPECT_EQ(s.bitmap.pixels(), before);
}

// Replacing a colour by itself changes nothing, and must come back at once: a fill that
// looked for pixels still to paint would find them forever.
TEST(FloodFill, WithTheColourThatIsAlreadyThereReturnsAndChangesNothing)
{
    Surface s(20, 20);
    s.canvas().MoveTo(0, 10);
    s.canvas().LineTo(20, 10);
    const auto before = s.bitmap.pixels();
    s.canvas().Brush.Color = White;
    s.canvas().FloodFill(5, 3, White, fsSurface);
    EXPECT_EQ(s.bitmap.pixels(), before);
}

// The span fill against a plain breadth-first fill of single pixels, on random mazes that
// make spans leak left and right, split and rejoin.
TEST(FloodFill, MatchesAPixelByPixelReferenceOnRandomMazes)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + int(random() % 40);
        const int h = 1 + int(random() % 40);
        Surface s(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (random() % 100 < 35)
                    s.bitmap.scanline(y)[x] = Black;
        const int sx = int(random() % unsigned(w));
        const int sy = int(random() % unsigned(h));

        std::vector<TColor> expected = s.bitmap.pixels();
        if (expected[std::size_t(sy) * std::size_t(w) + std::size_t(sx)] == White) {
            std::deque<Point> queue{{sx, sy}};
            expected[std::size_t(sy) * std::size_t(w) + std::size_t(sx)] = Red;
            while (!queue.empty()) {
                const Point p = queue.front();
                queue.pop_front();
                for (Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
                    const Point q{p.x + d.x, p.y + d.y};
                    if (q.x >= 0 && q.y >= 0 && q.x < w && q.y < h
                        && expected[std::size_t(q.y) * std::size_t(w) + std::size_t(q.x)] == White) {
                        expected[std::size_t(q.y) * std::size_t(w) + std::size_t(q.x)] = Red;
                        queue.push_back(q);
                    }
                }
            }
        }
        s.canvas().Brush.Color = Red;
        s.canvas().FloodFill(sx, sy, White, fsSurface);
        ASSERT_EQ(s.bitmap.pixels(), expected) << "round " << round;
    }
}

TEST(FillRect, ClipRectCoversTheWholeSurfaceLastColumnAndRowIncluded)
{
    Surface s(141, 146);
    s.canvas().MoveTo(0, 0);
    s.canvas().LineTo(140, 145);
    EXPECT_EQ(s.canvas().ClipRect(), (Rect{0, 0, 141, 146}));
    s.canvas().Brush.Color = Red;
    s.canvas().FillRect(s.canvas().ClipRect());
    EXPECT_EQ(s.pixelsOf(Red).size(), 141u * 146u);
}

// Each rectangle is filled on a fresh 10 x 10 surface; the whole surface is checked against
// the rule "inside the rectangle, as clipped to the surface, red; elsewhere white".
class FillRectCases : public ::testing::TestWithParam<Rect> { };

TEST_P(FillRectCases, PaintsExactlyTheClippedRectangle)
{
    const Rect r = GetParam();
    Surface s(10, 10);
    s.canvas().Brush.Color = Red;
    s.canvas().FillRect(r);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            ASSERT_EQ(s.bitmap.pixel(x, y), inside ? Red : White) << "pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, FillRectCases,
                         ::testing::Values(Rect{2, 3, 5, 4}, // inside, one row
                                           Rect{0, 2, 4, 6}, // from the left edge, narrower than the surface
                                           Rect{0, 0, 10, 10}, // the whole surface
                                           Rect{0, 4, 10, 7}, // whole rows
                                           Rect{6, 1, 10, 9}, // to the right edge
                                           Rect{8, 8, 20, 20}, // beyond the bottom right
                                           Rect{-3, -2, 3, 2}, // beyond the top left
                                           Rect{-4, -4, -1, 9}, // entirely off the surface
                                           Rect{5, 5, 5, 9})); // empty

TEST(Resize, NewPixelsTakeTheBrushColourAndOldOnesStay)
{
    Bitmap b;
    b.Canvas().Brush.Color = Red;
    b.SetWidth(4);
    EXPECT_TRUE(b.pixels().empty()); // width alone, height 0: no pixels yet
    b.SetHeight(3);
    EXPECT_EQ(b.pixels(), std::vector<TColor>(12, Red));
    b.Canvas().Brush.Color = White;
    b.SetWidth(5);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.pixel(x, y), Red);
        EXPECT_EQ(b.pixel(4, y), White);
    }
}

TEST(Picture, CreatesAnEmptyBitmapOnFirstUseAndReportsChanges)
{
    Picture picture;
    int changes = 0;
    picture.onChanged = [&] { ++changes; };
    EXPECT_FALSE(picture.hasBitmap());
    Bitmap &b = picture.bitmap();
    EXPECT_TRUE(picture.hasBitmap());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(changes, 0);
    b.SetWidth(3);
    b.SetHeight(3);
    b.Canvas().MoveTo(0, 0);
    b.Canvas().LineTo(2, 0);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(&picture.bitmap(), &b);
}

} // namespace
