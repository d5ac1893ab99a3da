// config: the scene's fixed values, their two checks, and the freshly sized surface.
#include "Scene.h"

#include "platform/Exception.h"
#include "platform/RegionalSettings.h"

#include <cassert>
#include <cmath>

namespace {

// Rounding in extended precision is done by hand rather than by std::trunc and
// std::nearbyint: on WebAssembly, where long double has 128 bits, clang 19 crashes when it
// folds those calls with constant arguments. Both serve values far inside long long's range.
long double truncated(long double x)
{
    return static_cast<long double>(static_cast<long long>(x)); // the conversion truncates
}

// To the nearest integer, ties to the even one.
long double roundedHalfEven(long double x)
{
    const long double down = x < 0 ? truncated(x) - (truncated(x) != x) : truncated(x); // floor
    const long double fraction = x - down;
    if (fraction > 0.5L || (fraction == 0.5L && static_cast<long long>(down) % 2 != 0))
        return down + 1;
    return down;
}

// Every face is painted by a flood fill that replaces Background and stops at any other
// colour, so no line or face may ever have the background's colour.
bool BackgroundClashes(const Scene &scene)
{
    for (TColor c : {Scene::TopColor, Scene::Yellow, Scene::Lime, Scene::Aqua, Scene::Orange, Scene::EdgeColor}) {
        if (scene.Background == c)
            return true;
    }
    return false;
}

// A quarter turn ends only when Angle hits 15 exactly, so repeated steps must land on it;
// the bounds keep the turn neither sluggish nor jumpy.
bool StepInvalid(const Scene &scene)
{
    const long double q = SceneConstants::QuarterTurnUnits / static_cast<long double>(scene.Step);
    const auto fraction = static_cast<float>(q - truncated(q));
    if (fraction != 0.0f)
        return true;
    if (scene.Step > 2.5f)
        return true;
    if (scene.Step < 0.5f)
        return true;
    return false;
}

} // namespace

void config(Scene &scene, TColor windowColor, float step, const std::string &decimalSeparator)
{
    assert(scene.Image && "config needs the picture control's picture");

    scene.Background = windowColor;
    if (BackgroundClashes(scene))
        throw Exception("Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!");

    scene.PrismHeight = SceneConstants::PrismHeight;
    // The ellipse is 1.4 times as wide as the prism is high, rounded with ties to even.
    scene.EllipseWidth = static_cast<std::int32_t>(roundedHalfEven(scene.PrismHeight * 1.4L));
    // Viewed from above at a slant, the ellipse is a third as high as it is wide.
    scene.EllipseHeight = scene.EllipseWidth / 3;
    scene.Step = step;
    if (StepInvalid(scene))
        throw Exception(formatFixed(scene.Step, 2, decimalSeparator) + " für \"Step\" ist nicht erlaubt!");

    scene.PhaseOffset = SceneConstants::PhaseOffset;
    scene.AngleUnit = SceneConstants::AngleUnit;
    scene.CenterX = scene.EllipseWidth / 2;
    scene.CenterY = scene.EllipseHeight / 2;
    scene.Angle = 0.0f;
    scene.QuarterTurn = 0;

    Bitmap &bitmap = scene.Image->bitmap();
    Canvas &canvas = bitmap.Canvas();
    canvas.Brush.Color = scene.Background;
    canvas.Pen.Color = Scene::EdgeColor;
    // Width first, while the height is still 0, so that the height step creates every pixel
    // in the brush colour just set.
    bitmap.SetWidth(scene.EllipseWidth + 1);
    bitmap.SetHeight(scene.EllipseHeight + scene.PrismHeight);
}

void renderTick(Scene &scene)
{
    Canvas &canvas = scene.Image->bitmap().Canvas();
    canvas.Brush.Color = scene.Background;
    canvas.FillRect(canvas.ClipRect());

    scene.Angle = static_cast<float>(scene.Angle + static_cast<long double>(scene.Step));
    // Only an exact hit ends a quarter turn; config guarantees that the steps land on 15.
    if (scene.Angle == SceneConstants::QuarterTurnUnits) {
        scene.Angle = 0.0f;
        scene.QuarterTurn = scene.QuarterTurn + 1;
        if (scene.QuarterTurn == 4)
            scene.QuarterTurn = 0;
    }
    Zeichnen(scene);
}

void seekTick(Scene &scene, long long ticks)
{
    const auto ticksPerQuarter = static_cast<long long>(SceneConstants::QuarterTurnUnits / scene.Step);
    scene.Angle = static_cast<float>(scene.Step * static_cast<long double>(ticks % ticksPerQuarter));
    scene.QuarterTurn = static_cast<std::int32_t>((ticks / ticksPerQuarter) % 4);
}

Turn renderTurn(TColor background, bool seeThrough)
{
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    config(scene, background);
    scene.SeeThrough = seeThrough;
    Zeichnen(scene);
    Turn turn;
    for (int n = 0; n < Turn::Ticks; ++n) {
        if (n > 0)
            renderTick(scene);
        turn.frames.push_back(picture.bitmap().pixels());
    }
    turn.width = picture.bitmap().Width();
    turn.height = picture.bitmap().Height();
    return turn;
}
