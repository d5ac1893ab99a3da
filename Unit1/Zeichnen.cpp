// Zeichnen ("draw"): one frame of the prism. The four top corners run around an ellipse,
// the vertical edges hang down from them, and in the solid view the faces that face the
// viewer are flood-filled after all lines are drawn.
#include "Scene.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Corners whose parameter lies in [7.5, 52.5] face the viewer: from the back-right point
// over the right end, the front and the left end to the back-left point.
constexpr float VisibleFrom = 7.5f;
constexpr float VisibleTo = 52.5f;

// The Angle at which the right and left faces are seen edge-on.
constexpr float EdgeOn = 7.5f;

// Which side-face fills run in which quarter turn, in this order. Each side face keeps the
// colour of its body face as the corners move up one index per quarter turn; the seed is
// one column right of the named corner, on the row just below the ellipse.
enum class When { Always, Below7_5, AtMost7_5, AtLeast7_5, Above7_5, AtLeast8 };

struct FaceFill {
    std::int32_t quarterTurn;
    When when;
    TColor color;
    int seedCorner;
};

constexpr std::array<FaceFill, 14> FaceFills{{
    {0, When::Below7_5, Scene::Lime, 0},
    {0, When::Below7_5, Scene::Yellow, 3},
    {0, When::AtLeast7_5, Scene::Lime, 3},
    {0, When::AtLeast8, Scene::Aqua, 1},
    {1, When::Below7_5, Scene::Lime, 3},
    {1, When::Always, Scene::Aqua, 2},
    {1, When::AtLeast8, Scene::Orange, 1},
    {2, When::Always, Scene::Orange, 2},
    {2, When::Above7_5, Scene::Yellow, 1},
    {2, When::Below7_5, Scene::Aqua, 3},
    {3, When::Above7_5, Scene::Lime, 1},
    {3, When::Above7_5, Scene::Yellow, 3},
    {3, When::AtMost7_5, Scene::Yellow, 2},
    // At exactly 7.5 this seed lands in the front face, already yellow, and changes nothing.
    {3, When::AtMost7_5, Scene::Orange, 3},
}};

bool holds(When when, float angle)
{
    switch (when) {
    case When::Always: return true;
    case When::Below7_5: return angle < 7.5f;
    case When::AtMost7_5: return angle <= 7.5f;
    case When::AtLeast7_5: return angle >= 7.5f;
    case When::Above7_5: return angle > 7.5f;
    case When::AtLeast8: return angle >= 8.0f;
    }
    return false;
}

// Extended-precision sine and cosine cost more than all of a see-through frame's lines.
// A corner's position depends on nothing but its parameter and the fixed scene values,
// and the animation revisits the same 80 parameters every turn, so results are kept in a
// small direct-mapped table, keyed by the exact bits of every input. The parameters that
// the animation reaches are multiples of its step, which is at least 0.5, within [0, 60):
// a slot for every quarter unit keeps them all apart, so that none is computed again.
class ProjectionMemo {
public:
    // The exact bits of a float (what std::bit_cast gives, which not every C++ library of
    // ours has yet).
    static std::uint32_t bitsOf(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    struct Key {
        std::uint32_t a, angleUnit, phaseOffset;
        std::int32_t width, height, centerX, centerY;
        bool operator==(const Key &) const = default;
    };
    static Key keyOf(const Scene &scene, float a)
    {
        return {bitsOf(a),          bitsOf(scene.AngleUnit), bitsOf(scene.PhaseOffset),
                scene.EllipseWidth, scene.EllipseHeight,     scene.CenterX,
                scene.CenterY};
    }
    const Point *find(float a, const Key &key) const
    {
        const Entry &e = m_entries[slotOf(a)];
        return e.used && e.key == key ? &e.point : nullptr;
    }
    void store(float a, const Key &key, Point point) { m_entries[slotOf(a)] = {key, point, true}; }

private:
    struct Entry {
        Key key{};
        Point point{};
        bool used = false;
    };
    static std::size_t slotOf(float a) // 256 slots
    {
        return a >= 0.0f && a < 64.0f ? static_cast<std::size_t>(a * 4.0f) : (bitsOf(a) * 2654435761u) >> 24;
    }
    std::array<Entry, 256> m_entries{};
};

} // namespace

void Zeichnen(Scene &scene, std::array<Point, 4> *cornersSeen)
{
    Canvas &canvas = scene.Image->bitmap().Canvas();
    // The projected top corners P0..P3 of this frame; they live for this call only.
    std::array<Point, 4> Corners{};

    // Angle parameter a is the point at theta = AngleUnit * a - PhaseOffset. The arithmetic
    // runs in extended precision from the stored single-precision constants, and the result
    // is truncated toward zero: that is what puts the quarter points where they are.
    auto ProjectX = [&](float a, float diameter) -> std::int32_t {
        const long double theta
            = static_cast<long double>(scene.AngleUnit) * a - static_cast<long double>(scene.PhaseOffset);
        const long double r = diameter / 2.0L;
        return static_cast<std::int32_t>(std::cos(theta) * r + scene.CenterX);
    };
    auto ProjectY = [&](float a, float diameter) -> std::int32_t {
        const long double theta
            = static_cast<long double>(scene.AngleUnit) * a - static_cast<long double>(scene.PhaseOffset);
        const long double r = diameter / 2.0L;
        return static_cast<std::int32_t>(std::sin(theta) * r + scene.CenterY);
    };
    auto ProjectCorner = [&](float a) -> Point {
        thread_local ProjectionMemo memo;
        const ProjectionMemo::Key key = ProjectionMemo::keyOf(scene, a);
        if (const Point *known = memo.find(a, key))
            return *known;
        const std::int32_t x = ProjectX(a, static_cast<float>(scene.EllipseWidth));
        const std::int32_t y = ProjectY(a, static_cast<float>(scene.EllipseHeight));
        memo.store(a, key, {x, y});
        return {x, y};
    };
    auto PlaceCorner = [&](int k, float a) {
        const Point p = ProjectCorner(a);
        Corners[std::size_t(k)] = p;
        if ((a >= VisibleFrom && a <= VisibleTo) || scene.SeeThrough) {
            // LineTo leaves out its end point, so the edge ends on the bottom edges' row.
            canvas.MoveTo(p.x, p.y);
            canvas.LineTo(p.x, p.y + scene.PrismHeight);
        }
    };
    auto DrawPrism = [&]() {
        const std::int32_t bottomOffset = scene.PrismHeight - 1;
        const std::int32_t SeedY = scene.EllipseHeight + 1;
        const float angle = scene.Angle;
        const bool seeThrough = scene.SeeThrough;
        auto bottom = [&](int k) { return Point{Corners[std::size_t(k)].x, Corners[std::size_t(k)].y + bottomOffset}; };
        auto lineOrMove = [&](Point p, bool draw) {
            if (draw)
                canvas.LineTo(p.x, p.y);
            else
                canvas.MoveTo(p.x, p.y); // keeps the pen where the next edge starts
        };

        canvas.MoveTo(bottom(0).x, bottom(0).y);
        lineOrMove(bottom(1), angle > EdgeOn || seeThrough);
        lineOrMove(bottom(2), true);
        lineOrMove(bottom(3), angle < EdgeOn || seeThrough);
        if (seeThrough)
            lineOrMove(bottom(0), true);

        canvas.MoveTo(Corners[0].x, Corners[0].y);
        for (int k : {1, 2, 3, 0})
            canvas.LineTo(Corners[std::size_t(k)].x, Corners[std::size_t(k)].y);

        if (seeThrough)
            return;

        for (const FaceFill &fill : FaceFills) {
            if (fill.quarterTurn != scene.QuarterTurn || !holds(fill.when, angle))
                continue;
            canvas.Brush.Color = fill.color;
            canvas.FloodFill(Corners[std::size_t(fill.seedCorner)].x + 1, SeedY, scene.Background, fsSurface);
        }
        // The centre of the ellipse always lies inside the top outline.
        canvas.Brush.Color = Scene::TopColor;
        canvas.FloodFill(scene.CenterX, scene.CenterY, scene.Background, fsSurface);
    };

    scene.CornerAngle = scene.Angle;
    PlaceCorner(0, scene.CornerAngle);
    scene.CornerAngle = static_cast<float>(scene.Angle + 15.0L);
    PlaceCorner(1, scene.CornerAngle);
    scene.CornerAngle = static_cast<float>(scene.Angle + 30.0L);
    PlaceCorner(2, scene.CornerAngle);
    scene.CornerAngle = static_cast<float>(scene.Angle + 45.0L);
    PlaceCorner(3, scene.CornerAngle);
    DrawPrism();
    if (cornersSeen)
        *cornersSeen = Corners;
}
