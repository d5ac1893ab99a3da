// Whole frames: corner projection, vertical edges, outline and face colouring.
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

constexpr TColor Bg = SceneFixture::Background;
constexpr TColor Black = Scene::EdgeColor;

// The colour that side face k (0 right, 1 front, 2 left, 3 back) shows in quarter turn q:
// each body face keeps its colour while the corner indices move on by one per quarter turn.
TColor faceColour(int k, int q)
{
    constexpr TColor body[4] = {Scene::Aqua, Scene::Lime, Scene::Yellow, Scene::Orange};
    return body[((k - q) % 4 + 4) % 4];
}

// The line rule, worked out here without the canvas: a line from a to b covers, at each step
// along its longer axis from a up to but not including b, the pixel nearest the ideal line,
// or one of the two where the ideal line passes exactly between them.
struct Segment {
    Point a;
    Point b;
};

// Floor of n / d for d > 0.
int floorDiv(int n, int d)
{
    return n / d - (n % d != 0 && n < 0 ? 1 : 0);
}

// The pixels that may stand for the ideal line of `s` at step i of its longer axis.
std::vector<Point> candidates(const Segment &s, int i)
{
    const int dx = s.b.x - s.a.x;
    const int dy = s.b.y - s.a.y;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int steps = alongX ? std::abs(dx) : std::abs(dy);
    const int major = i * ((alongX ? dx : dy) < 0 ? -1 : 1);
    const int num = (alongX ? dy : dx) * i;
    const int lo = floorDiv(num, steps);
    const int hi = lo + (num % steps != 0 ? 1 : 0);
    std::vector<Point> out;
    for (int minor : {lo, hi}) {
        const Point p = alongX ? Point{s.a.x + major, s.a.y + minor} : Point{s.a.x + minor, s.a.y + major};
        if (out.empty() || !(out.back() == p))
            out.push_back(p);
    }
    return out;
}

int stepsOf(const Segment &s)
{
    return std::max(std::abs(s.b.x - s.a.x), std::abs(s.b.y - s.a.y));
}

// The twelve edges of the see-through view, from the four top corners: the top outline, the
// vertical edges down to the bottom points 99 rows lower, and the bottom loop.
std::vector<Segment> twelveEdges(const std::array<Point, 4> &top)
{
    std::vector<Segment> edges;
    for (std::size_t k = 0; k < 4; ++k) {
        const Point p = top[k];
        const Point q = top[(k + 1) % 4];
        edges.push_back({p, q});
        edges.push_back({p, {p.x, p.y + 100}});
        edges.push_back({{p.x, p.y + 99}, {q.x, q.y + 99}});
    }
    return edges;
}

// Checks a see-through frame against its corners: every edge is there, and every black pixel
// belongs to an edge (its end pixel included, which the next edge draws).
void expectSeeThroughEdges(SceneFixture &f, const std::array<Point, 4> &top)
{
    const std::vector<Segment> edges = twelveEdges(top);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        for (int i = 0; i < stepsOf(edges[e]); ++i) {
            const std::vector<Point> c = candidates(edges[e], i);
            const bool drawn = std::any_of(c.begin(), c.end(), [&](Point p) { return f.at(p.x, p.y) == Black; });
            ASSERT_TRUE(drawn) << "edge " << e << " from " << edges[e].a.x << "," << edges[e].a.y << " to "
                               << edges[e].b.x << "," << edges[e].b.y << " misses step " << i;
        }
    }
    for (int y = 0; y < f.bitmap().Height(); ++y) {
        for (int x = 0; x < f.bitmap().Width(); ++x) {
            if (f.at(x, y) != Black)
                continue;
            const bool onEdge = std::any_of(edges.begin(), edges.end(), [&](const Segment &s) {
                for (int i = 0; i <= stepsOf(s); ++i)
                    for (Point p : candidates(s, i))
                        if (p == Point{x, y})
                            return true;
                return false;
            });
            ASSERT_TRUE(onEdge) << "a black pixel off every edge at " << x << "," << y;
        }
    }
}

struct CornerRow {
    float angle;
    std::array<Point, 4> corners;
};

class CornerTable : public ::testing::TestWithParam<CornerRow> { };

TEST_P(CornerTable, ProjectsAllFourCornersAndHangsTheVisibleEdges)
{
    const CornerRow &row = GetParam();
    SceneFixture f;
    f.draw(row.angle, 0, false);
    EXPECT_EQ(f.corners, row.corners);

    // Each corner whose parameter lies in [7.5, 52.5] has its vertical edge: PrismHeight
    // pixels from the corner down. The hidden one has none, unless another edge shares its
    // column.
    for (int k = 0; k < 4; ++k) {
        const float a = row.angle + 15.0f * float(k);
        const Point p = row.corners[std::size_t(k)];
        const bool visible = a >= 7.5f && a <= 52.5f;
        if (visible) {
            for (int y = p.y; y < p.y + 100; ++y) {
                ASSERT_EQ(f.at(p.x, y), Black) << "corner " << k << " row " << y;
            }
        } else {
            const bool shared = std::any_of(row.corners.begin(), row.corners.end(),
                                            [&](Point o) { return o.x == p.x && o.y != p.y; });
            if (!shared) {
                EXPECT_NE(f.at(p.x, p.y + 50), Black) << "hidden edge of corner " << k << " was drawn";
            }
        }
    }

    // The same corners in the see-through view: all twelve edges where the table and the
    // line rule put them, and nothing else.
    f.draw(row.angle, 0, true);
    EXPECT_EQ(f.corners, row.corners);
    expectSeeThroughEdges(f, row.corners);
}

INSTANTIATE_TEST_SUITE_P(TwentyAngles, CornerTable,
                         ::testing::Values(CornerRow{0.0f, {{{69, 0}, {140, 23}, {69, 45}, {0, 22}}}},
                                           CornerRow{0.75f, {{{75, 0}, {139, 24}, {64, 45}, {0, 21}}}},
                                           CornerRow{1.5f, {{{80, 0}, {139, 26}, {59, 45}, {0, 19}}}},
                                           CornerRow{2.25f, {{{86, 0}, {138, 28}, {53, 45}, {1, 17}}}},
                                           CornerRow{3.0f, {{{91, 1}, {136, 30}, {48, 44}, {3, 15}}}},
                                           CornerRow{3.75f, {{{96, 1}, {134, 31}, {43, 44}, {5, 14}}}},
                                           CornerRow{4.5f, {{{101, 2}, {132, 33}, {38, 43}, {7, 12}}}},
                                           CornerRow{5.25f, {{{106, 3}, {129, 35}, {33, 42}, {10, 10}}}},
                                           CornerRow{6.0f, {{{111, 4}, {126, 36}, {28, 41}, {13, 9}}}},
                                           CornerRow{6.75f, {{{115, 5}, {123, 37}, {24, 40}, {16, 8}}}},
                                           CornerRow{7.5f, {{{119, 6}, {119, 39}, {20, 39}, {20, 6}}}},
                                           CornerRow{8.25f, {{{123, 8}, {115, 40}, {16, 37}, {24, 5}}}},
                                           CornerRow{9.0f, {{{126, 9}, {111, 41}, {13, 36}, {28, 4}}}},
                                           CornerRow{9.75f, {{{129, 10}, {106, 42}, {10, 35}, {33, 3}}}},
                                           CornerRow{10.5f, {{{132, 12}, {101, 43}, {7, 33}, {38, 2}}}},
                                           CornerRow{11.25f, {{{134, 14}, {96, 44}, {5, 31}, {43, 1}}}},
                                           CornerRow{12.0f, {{{136, 15}, {91, 44}, {3, 30}, {48, 1}}}},
                                           CornerRow{12.75f, {{{138, 17}, {86, 45}, {1, 28}, {53, 0}}}},
                                           CornerRow{13.5f, {{{139, 19}, {80, 45}, {0, 26}, {59, 0}}}},
                                           CornerRow{14.25f, {{{139, 21}, {75, 45}, {0, 24}, {64, 0}}}}));

// The stored pi/2 is a hair above the real one, and truncation turns that hair into a
// whole pixel at the back, the front and the left end. Rounding, single-precision
// arithmetic or double-precision pi would each put these corners at (70, 0), (70, 46)
// and (0, 23).
TEST(QuarterPoints, ComeOutOfTheStoredConstantsByTruncation)
{
    SceneFixture f;
    for (int q = 0; q < 4; ++q) {
        f.draw(0.0f, q, false);
        EXPECT_EQ(f.corners, (std::array<Point, 4>{{{69, 0}, {140, 23}, {69, 45}, {0, 22}}}));
    }
}

TEST(FirstFrame, MatchesItsPinnedPixels)
{
    SceneFixture f; // config leaves a fresh all-background surface; draw onto it directly
    Zeichnen(f.scene, &f.corners);
    EXPECT_EQ(f.corners, (std::array<Point, 4>{{{69, 0}, {140, 23}, {69, 45}, {0, 22}}}));

    for (int y = 23; y <= 122; ++y)
        EXPECT_EQ(f.at(140, y), Black) << y;
    for (int y = 45; y <= 144; ++y)
        EXPECT_EQ(f.at(69, y), Black) << y;
    for (int y = 22; y <= 121; ++y)
        EXPECT_EQ(f.at(0, y), Black) << y;
    // P0's edge is hidden: its column is top face above the front corner.
    for (int y = 3; y <= 40; ++y)
        EXPECT_EQ(f.at(69, y), Scene::TopColor) << y;

    EXPECT_EQ(f.at(70, 47), Scene::Lime); // face 1, right of the front edge
    EXPECT_EQ(f.at(1, 47), Scene::Yellow); // face 2
    EXPECT_EQ(f.at(70, 23), Scene::TopColor);
    EXPECT_EQ(f.at(139, 100), Scene::Lime);
    EXPECT_EQ(f.at(68, 140), Scene::Yellow);
    // Whatever lies outside the prism is untouched, and nothing inside is left unfilled.
    for (Point p : {Point{0, 0}, Point{140, 0}, Point{0, 145}, Point{140, 145}, Point{20, 2}, Point{130, 130}})
        EXPECT_EQ(f.at(p.x, p.y), Bg) << p.x << "," << p.y;
    EXPECT_EQ(f.enclosedBackgroundPixels(), 0);
    std::set<TColor> colours(f.bitmap().pixels().begin(), f.bitmap().pixels().end());
    EXPECT_EQ(colours, (std::set<TColor>{Bg, Black, Scene::Lime, Scene::Yellow, Scene::TopColor}));
}

// At 7.5 the side faces left and right are seen edge-on, so only the front is filled.
TEST(EdgeOn, OnlyTheFrontFaceIsFilledInEveryQuarterTurn)
{
    const TColor front[4] = {Scene::Lime, Scene::Aqua, Scene::Orange, Scene::Yellow};
    for (int q = 0; q < 4; ++q) {
        SceneFixture f;
        f.draw(7.5f, q, false);
        EXPECT_EQ(f.at(21, 47), front[q]) << q;
        EXPECT_EQ(f.coloursAlongRow(70), (std::vector<TColor>{Bg, front[q], Bg})) << q;
        EXPECT_EQ(f.at(70, 23), Scene::TopColor);
        EXPECT_EQ(f.enclosedBackgroundPixels(), 0);
    }
}

TEST(SideFaces, RightFaceAppearsFrom8Point25AndLeftFaceLastsTo6Point75)
{
    for (int q = 0; q < 4; ++q) {
        SceneFixture f;
        f.draw(8.25f, q, false);
        EXPECT_EQ(f.at(116, 47), faceColour(0, q)) << q;
        f.draw(6.75f, q, false);
        EXPECT_EQ(f.at(17, 47), faceColour(2, q)) << q;
    }
}

TEST(SideFaces, AnUnknownQuarterTurnFillsOnlyTheTop)
{
    SceneFixture f;
    f.draw(3.0f, 5, false);
    std::set<TColor> colours(f.bitmap().pixels().begin(), f.bitmap().pixels().end());
    EXPECT_EQ(colours, (std::set<TColor>{Bg, Black, Scene::TopColor}));
}

// Eighty ticks from the first frame, exactly as the timer drives them.
class WholeTurn : public ::testing::TestWithParam<bool> { };

TEST_P(WholeTurn, EveryFrameShowsTheRightFacesInTheirBodyColours)
{
    const bool seeThrough = GetParam();
    SceneFixture f;
    SceneFixture probe;
    f.scene.SeeThrough = seeThrough;
    Zeichnen(f.scene);
    for (int n = 1; n <= 80; ++n) {
        renderTick(f.scene);
        const int q = (n / 20) % 4;
        const float angle = 0.75f * float(n % 20);
        ASSERT_EQ(f.scene.QuarterTurn, q);
        ASSERT_EQ(f.scene.Angle, angle);

        // The corners of this frame, from a separate surface so the frame under test stays as
        // the tick drew it.
        probe.draw(angle, q, seeThrough);
        int minX = 140, maxX = 0;
        for (Point p : probe.corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        const std::set<TColor> colours(f.bitmap().pixels().begin(), f.bitmap().pixels().end());
        if (seeThrough) {
            ASSERT_EQ(colours, (std::set<TColor>{Bg, Black})) << "tick " << n;
            continue;
        }
        std::vector<TColor> expected;
        if (minX > 0)
            expected.push_back(Bg);
        if (angle < 7.5f)
            expected.push_back(faceColour(2, q));
        expected.push_back(faceColour(1, q));
        if (angle > 7.5f)
            expected.push_back(faceColour(0, q));
        if (maxX < 140)
            expected.push_back(Bg);
        ASSERT_EQ(f.coloursAlongRow(70), expected) << "tick " << n;
        ASSERT_EQ(f.at(f.scene.CenterX, f.scene.CenterY), Scene::TopColor) << "tick " << n;
        ASSERT_EQ(f.enclosedBackgroundPixels(), 0) << "tick " << n;
        ASSERT_FALSE(colours.count(faceColour(3, q))) << "the back face shows at tick " << n;
        for (int x = 0; x < 141; ++x)
            ASSERT_EQ(f.at(x, 145), Bg) << "a fill reached the background at tick " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(BothViews, WholeTurn, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "SeeThrough" : "Solid"; });

TEST(Ticks, AngleAndQuarterTurnFollowTheTickCount)
{
    SceneFixture f;
    for (long long n = 1; n <= 400; ++n) {
        renderTick(f.scene);
        ASSERT_EQ(f.scene.Angle, 0.75f * float(n % 20)) << n;
        ASSERT_EQ(f.scene.QuarterTurn, (n / 20) % 4) << n;
        Scene sought = f.scene;
        seekTick(sought, n);
        ASSERT_EQ(sought.Angle, f.scene.Angle);
        ASSERT_EQ(sought.QuarterTurn, f.scene.QuarterTurn);
    }
}

} // namespace

namespace {

// Corner positions are remembered between frames; a scene with other dimensions must not
// be served the positions of the last one.
TEST(Projection, FollowsTheSceneValuesAcrossFrames)
{
    SceneFixture f;
    f.draw(3.0f, 0, true);
    const auto before = f.corners;
    f.scene.CenterX += 5;
    f.scene.CenterY += 2;
    f.draw(3.0f, 0, true);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(f.corners[k], (Point{before[k].x + 5, before[k].y + 2})) << k;

    // Narrower and flatter: at angle 0 the corners sit at the ends of the new diameters
    // (truncated, so up to one pixel inside them), not where the last frame had them.
    f.draw(0.0f, 0, true);
    f.scene.EllipseWidth = 100;
    f.scene.EllipseHeight = 30;
    f.draw(0.0f, 0, true);
    const int cx = f.scene.CenterX;
    const int cy = f.scene.CenterY;
    EXPECT_NEAR(f.corners[0].y, cy - 15, 1);
    EXPECT_NEAR(f.corners[1].x, cx + 50, 1);
    EXPECT_NEAR(f.corners[2].y, cy + 15, 1);
    EXPECT_NEAR(f.corners[3].x, cx - 50, 1);
}

} // namespace
