// The scene: every value that the window's handlers share, the fixed drawing colours, and
// the two routines of the core, config (set up and validate) and Zeichnen ("draw": one
// frame of the prism). No toolkit: tests, tools and benchmarks build a Scene of their own.
#pragma once

#include "platform/pixels/Bitmap.h"
#include "platform/pixels/Color.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Scene {
    // Dimensions in pixels; config fixes them once.
    std::int32_t PrismHeight = 0;
    std::int32_t EllipseWidth = 0;
    std::int32_t EllipseHeight = 0;
    std::int32_t CenterX = 0;
    std::int32_t CenterY = 0;

    // Rotation state, in angle units (60 to a full turn, 15 to a quarter turn).
    float Angle = 0.0f;
    std::int32_t QuarterTurn = 0;

    // Rotation parameters, single precision as stored.
    float Step = 0.0f;
    float AngleUnit = 0.0f;
    float PhaseOffset = 0.0f;

    TColor Background = 0;

    bool Stopped = true;
    bool SeeThrough = false;

    // The picture control's picture; its bitmap is the drawing surface. Not owned.
    Picture *Image = nullptr;

    // The parameter of the corner being placed; only Zeichnen uses it.
    float CornerAngle = 0.0f;

    static constexpr TColor EdgeColor = rgbColor(0, 0, 0);
    static constexpr TColor TopColor = rgbColor(255, 0, 255);
    static constexpr TColor Yellow = rgbColor(255, 255, 0);
    static constexpr TColor Lime = rgbColor(0, 255, 0);
    static constexpr TColor Aqua = rgbColor(0, 255, 255);
    static constexpr TColor Orange = rgbColor(255, 153, 0);
};

// The fixed values that config gives the scene. They live here, with their reasons.
namespace SceneConstants {
// Length of a vertical edge; the ellipse and the surface are derived from it.
constexpr std::int32_t PrismHeight = 100;
// One tick's advance: 20 ticks make a quarter turn, 80 a full turn.
constexpr float Step = 0.75f;
// pi/30 and pi/2 as single-precision values (bit patterns $3DD67750 and $3FC90FDB).
// They are used exactly as stored: their tiny errors decide pixels at the quarter points.
constexpr float AngleUnit = 0.10471975803375244140625f;
constexpr float PhaseOffset = 1.57079637050628662109375f;
// A quarter turn in angle units; Angle wraps when it reaches it exactly.
constexpr float QuarterTurnUnits = 15.0f;
} // namespace SceneConstants

// Fixes the scene's dimensions and rotation parameters, checks them, and sizes the bitmap
// of scene.Image to 141 x 146 pixels of `windowColor`, which the caller has resolved to RGB.
// Throws Exception with a German message when the window colour clashes with a drawing
// colour or the step is unusable; `step` exists so that the step check can be exercised.
// The step's message writes the number with `decimalSeparator`, the user's, which the
// caller reads from the regional settings.
void config(Scene &scene, TColor windowColor, float step = SceneConstants::Step,
            const std::string &decimalSeparator = ".");

// Draws one frame of the prism for the scene's Angle, QuarterTurn and view, over what the
// surface holds. The projected top corners P0..P3 live for this call only; a caller that
// wants to see them passes `cornersSeen`, which receives a copy.
void Zeichnen(Scene &scene, std::array<Point, 4> *cornersSeen = nullptr);

// The rendering work of one timer tick: clear the surface to Background, advance Angle by
// Step (wrapping into the next quarter turn at exactly 15), and draw the frame.
void renderTick(Scene &scene);

// Puts the scene into the state that n ticks from program start leave, without drawing.
void seekTick(Scene &scene, long long ticks);

// One full turn in one view, drawn exactly as the timer draws it: frames[n] is the picture
// after n ticks (and after n + 80k ticks) on a window of colour `background`. Throws like
// config when the background clashes.
struct Turn {
    static constexpr int Ticks = 80;
    int width = 0;
    int height = 0;
    std::vector<std::vector<TColor>> frames;
};
Turn renderTurn(TColor background, bool seeThrough);
