// The rendering work of a tick, timed with the standard clock alone, so that the same source
// runs natively and as WebAssembly (under Node.js): clear, advance and draw, over whole
// turns, in each view or in the one named. Prints microseconds per tick.
// Usage: tick_loop [TURNS] [solid|see-through]
#include "Unit1/Scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The ticks that are timed, apart from the warm-up, so that a profiler can count them alone:
// bench/measure-drawing.sh has callgrind count inside this function only.
__attribute__((noinline)) void runTicks(Scene &scene, long ticks)
{
    for (long n = 0; n < ticks; ++n)
        renderTick(scene);
}

void timeView(int turns, bool seeThrough)
{
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    config(scene, rgbColor(0xF0, 0xF0, 0xF0));
    scene.SeeThrough = seeThrough;
    Zeichnen(scene);
    // Warm: the corner memo and the span stack, and under Node.js the WebAssembly, which the
    // optimising compiler takes over from the baseline one only after a while, the later the
    // busier the machine. Whole turns, so that the ticks timed are the same every run.
    const auto warm = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    do {
        for (int n = 0; n < Turn::Ticks; ++n)
            renderTick(scene);
    } while (std::chrono::steady_clock::now() < warm);
    const auto start = std::chrono::steady_clock::now();
    const long ticks = long(turns) * Turn::Ticks;
    runTicks(scene, ticks);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-12s %.3f us per tick (%ld ticks)\n", seeThrough ? "see-through" : "solid", us / double(ticks),
                ticks);
}

} // namespace

int main(int argc, char **argv)
{
    const int turns = argc > 1 ? std::atoi(argv[1]) : 2000;
    const char *view = argc > 2 ? argv[2] : nullptr;
    if (turns < 1 || (view && std::strcmp(view, "solid") != 0 && std::strcmp(view, "see-through") != 0)) {
        std::fprintf(stderr, "usage: tick_loop [TURNS] [solid|see-through]\n");
        return 2;
    }
    for (bool seeThrough : {false, true}) {
        if (!view || std::strcmp(view, seeThrough ? "see-through" : "solid") == 0)
            timeView(turns, seeThrough);
    }
    return 0;
}
