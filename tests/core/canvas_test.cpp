// Pixel rules of the drawing surface: lines, flood fills, rectangles and resizing.
#include "platform/pixels/Bitmap.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// The fill that the span fill must match: breadth first, a pixel at a time, over the 4
// neighbours of each pixel painted. `pixels` is a w x h surface, row by row.
std::vector<TColor> referenceFill(std::vector<TColor> pixels, int w, int h, Point seed, TColor target, TColor paint)
{
    auto at = [&](Point p) -> TColor & { return pixels[std::size_t(p.y) * std::size_t(w) + std::size_t(p.x)]; };
    if (at(seed) != target || paint == target)
        return pixels;
    std::deque<Point> queue{seed};
    at(seed) = paint;
    while (!queue.empty()) {
        const Point p = queue.front();
        queue.pop_front();
        for (Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
            const Point q{p.x + d.x, p.y + d.y};
            if (q.x >= 0 && q.y >= 0 && q.x < w && q.y < h && at(q) == target) {
                at(q) = paint;
                queue.push_back(q);
            }
        }
    }
    return pixels;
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

        const std::vector<TColor> expected = referenceFill(s.bitmap.pixels(), w, h, {sx, sy}, White, Red);
        s.canvas().Brush.Color = Red;
        s.canvas().FloodFill(sx, sy, White, fsSurface);
        ASSERT_EQ(s.bitmap.pixels(), expected) << "round " << round;
    }
}

// Shapes for the ways in which the span fill finds, follows and paints its runs, each filled
// red from its seed and checked whole against the pixel-by-pixel reference. Walls are
// black, except where a case says otherwise; a run of the fill is a vector of four pixels,
// or eight where the processor has AVX2 (each build of these tests takes one width).
struct FillShape {
    const char *name;
    int width;
    int height;
    Point seed;
    void (*draw)(Bitmap &b); // the walls
};

void wallAt(Bitmap &b, int x, int y, TColor c = Black)
{
    b.scanline(y)[x] = c;
}

void wallLine(Bitmap &b, Point from, Point to)
{
    b.Canvas().MoveTo(from.x, from.y);
    b.Canvas().LineTo(to.x, to.y);
    wallAt(b, to.x, to.y); // LineTo leaves the end out
}

void wallBox(Bitmap &b, int left, int top, int right, int bottom, TColor c = Black)
{
    for (int x = left; x <= right; ++x) {
        wallAt(b, x, top, c);
        wallAt(b, x, bottom, c);
    }
    for (int y = top; y <= bottom; ++y) {
        wallAt(b, left, y, c);
        wallAt(b, right, y, c);
    }
}

void noWalls(Bitmap &)
{
}

// Walls in the middle and along one side, so that the corners' runs differ.
void cornerWalls(Bitmap &b)
{
    wallBox(b, 10, 5, 25, 15);
    wallLine(b, {0, 11}, {7, 11});
}

// One-pixel lines, slanted as the prism's outline is and at 45 degrees: a fill stops at a
// line that steps diagonally, and its runs start and end a few pixels further on every row.
void slantedWalls(Bitmap &b)
{
    wallLine(b, {0, 3}, {59, 23});
    wallLine(b, {59, 30}, {2, 39});
    wallLine(b, {12, 0}, {51, 39});
    wallLine(b, {40, 0}, {20, 39});
}

// Two walls with single-pixel gaps, one of them at the surface's top and one at its bottom:
// the fill leaks through each gap and spreads back along the other side of the wall.
void gappedWalls(Bitmap &b)
{
    for (int y = 0; y < 30; ++y) {
        if (y != 3 && y != 15 && y != 29)
            wallAt(b, 20, y);
        if (y != 0 && y != 20)
            wallAt(b, 35, y);
    }
}

// Closed boxes, one with a hole of the colour to replace inside it that must stay, one
// filled, and a single wall pixel: islands in the area that the runs go around.
void islands(Bitmap &b)
{
    wallBox(b, 10, 5, 20, 12);
    for (int y = 16; y <= 24; ++y)
        for (int x = 25; x <= 35; ++x)
            wallAt(b, x, y);
    wallAt(b, 5, 20);
    wallBox(b, 3, 25, 7, 28);
}

// Teeth hanging from the top, 1 to 12 pixels apart: scanning upwards, one run splits into
// many under it, each followed from the stack.
void comb(Bitmap &b)
{
    for (int x : {4, 9, 11, 12, 20, 33, 45, 50, 62})
        for (int y = 0; y <= 20; ++y)
            wallAt(b, x, y);
}

// A diagonal that cuts the rows into runs of every length from 1 to 50, starting at the
// left edge (seed at the bottom left) or ending at the right edge.
void diagonalFromTheLeft(Bitmap &b)
{
    for (int y = 0; y < 50; ++y)
        wallAt(b, y + 1, y);
}

void diagonalToTheRight(Bitmap &b)
{
    for (int y = 0; y < 50; ++y)
        wallAt(b, 50 - y, y);
}

// Corridors of 1 to 17 pixels and of 24, 31, 32 and 33, separated by walls and joined along
// the bottom: rows that repeat the one before for every width of run. In some, a wall pixel
// in the middle breaks a row, or the wall beside ends early, so that the row reaches beside
// the corridor.
void corridors(Bitmap &b)
{
    int x = 0;
    int corridor = 0;
    for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 24, 31, 32, 33}) {
        x += width;
        const int wallEnd = corridor % 3 == 1 ? 20 : 35;
        for (int y = 0; y < wallEnd; ++y)
            wallAt(b, x, y);
        if (corridor % 4 == 2)
            wallAt(b, x - 1 - width / 2, 12);
        ++x;
        ++corridor;
    }
}

// A room below a wall with a window: the run through the window widens below it on both
// sides, beyond its parent, where the row of the window still has pixels to paint, which
// the room above does not reach; beside the window on the right, walls split them.
void window(Bitmap &b)
{
    for (int x = 0; x < 40; ++x)
        if (x < 12 || x > 17)
            wallAt(b, x, 9);
    for (int x : {10, 11, 18, 19, 25, 30})
        wallAt(b, x, 10);
}

// Scanning up from a room, a row splits into two runs, and the second widens beyond the
// room on the right, over a pocket of the room's top row that nothing else reaches.
void pocketBesideASecondRun(Bitmap &b)
{
    for (int y = 10; y < 20; ++y)
        wallAt(b, 21, y);
    for (int x = 22; x < 40; ++x)
        wallAt(b, x, 11);
    wallAt(b, 5, 9);
}

// A spiral corridor one pixel wide: the fill turns at every corner.
void spiral(Bitmap &b)
{
    for (int k = 0; k < 10; ++k) {
        const int lo = 2 * k;
        const int hi = 40 - 2 * k;
        if (lo >= hi)
            break;
        wallBox(b, lo, lo, hi, hi);
        wallAt(b, lo, lo + 1, White); // the opening into the next ring
    }
}

// Two rooms joined by a passage of one pixel, and a wall of the brush's own colour, which
// the fill must treat as any other wall.
void passageAndPaintColouredWall(Bitmap &b)
{
    for (int y = 0; y < 20; ++y)
        if (y != 7)
            wallAt(b, 15, y);
    wallBox(b, 20, 4, 28, 14, Red);
}

// Narrow surfaces, fewer pixels wide than a vector.
void narrowWalls(Bitmap &b)
{
    for (int y = 2; y < b.Height(); y += 3)
        wallAt(b, (y / 3) % b.Width(), y);
}

class FillShapes : public ::testing::TestWithParam<FillShape> { };

TEST_P(FillShapes, PaintsWhatAPixelByPixelFillPaints)
{
    const FillShape c = GetParam();
    Surface s(c.width, c.height);
    c.draw(s.bitmap);
    const std::vector<TColor> before = s.bitmap.pixels();
    const std::vector<TColor> expected = referenceFill(before, c.width, c.height, c.seed, White, Red);
    s.canvas().Brush.Color = Red;
    s.canvas().FloodFill(c.seed.x, c.seed.y, White, fsSurface);
    EXPECT_NE(expected, before) << "the seed lies in an area to paint";
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(s.bitmap.pixel(x, y), expected[std::size_t(y) * std::size_t(c.width) + std::size_t(x)])
                << "pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FillShapes,
    ::testing::Values(FillShape{"OpenSurfaceFromItsMiddle", 141, 146, {70, 73}, noWalls},
                      FillShape{"TopLeftCorner", 37, 23, {0, 0}, cornerWalls},
                      FillShape{"TopRightCorner", 37, 23, {36, 0}, cornerWalls},
                      FillShape{"BottomLeftCorner", 37, 23, {0, 22}, cornerWalls},
                      FillShape{"BottomRightCorner", 37, 23, {36, 22}, cornerWalls},
                      FillShape{"SlantedOnePixelWalls", 60, 40, {45, 10}, slantedWalls},
                      FillShape{"OnePixelGapsAtTheEdges", 50, 30, {5, 10}, gappedWalls},
                      FillShape{"IslandsAndAHoleThatStays", 40, 30, {1, 1}, islands},
                      FillShape{"OneRunSplitsIntoMany", 64, 30, {30, 28}, comb},
                      FillShape{"RunsOfEveryLengthFromTheLeftEdge", 52, 50, {0, 49}, diagonalFromTheLeft},
                      FillShape{"RunsOfEveryLengthToTheRightEdge", 52, 50, {51, 49}, diagonalToTheRight},
                      FillShape{"CorridorsOfEveryWidth", 300, 40, {0, 39}, corridors},
                      FillShape{"RunsWideningBeyondTheirParentBothWays", 40, 20, {15, 3}, window},
                      FillShape{"SecondRunWideningBeyondItsParent", 40, 20, {10, 15}, pocketBesideASecondRun},
                      FillShape{"Spiral", 41, 41, {20, 20}, spiral},
                      FillShape{"PassageAndAWallOfTheBrushColour", 30, 20, {3, 3}, passageAndPaintColouredWall},
                      FillShape{"OnePixelWide", 1, 9, {0, 4}, noWalls},
                      FillShape{"ThreePixelsWide", 3, 12, {2, 0}, narrowWalls},
                      FillShape{"FivePixelsWide", 5, 12, {4, 11}, narrowWalls},
                      FillShape{"SevenPixelsWide", 7, 12, {3, 6}, narrowWalls},
                      FillShape{"NinePixelsWide", 9, 12, {0, 0}, narrowWalls}),
    [](const ::testing::TestParamInfo<FillShape> &info) { return std::string(info.param.name); });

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
