// The rendering work of a tick, timed with the standard clock alone, so that the same source
// runs natively and as WebAssembly (under Node.js): clear, advance and draw, over whole
// turns, in each view. Prints microseconds per tick.
// Usage: tick_loop [TURNS]
#include "Unit1/Scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const int turns = argc > 1 ? std::atoi(argv[1]) : 2000;
    for (bool seeThrough : {false, true}) {
        Picture picture;
        Scene scene;
        scene.Image = &picture;
        config(scene, rgbColor(0xF0, 0xF0, 0xF0));
        scene.SeeThrough = seeThrough;
        Zeichnen(scene);
        for (int n = 0; n < Turn::Ticks; ++n) // warm: the corner memo and the span stack
            renderTick(scene);
        const auto start = std::chrono::steady_clock::now();
        const long ticks = long(turns) * Turn::Ticks;
        for (long n = 0; n < ticks; ++n)
            renderTick(scene);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-12s %.3f us per tick (%ld ticks)\n", seeThrough ? "see-through" : "solid", us / double(ticks),
                    ticks);
    }
    return 0;
}
