// A configured scene with its own picture, and helpers that read a frame back.
#pragma once

#include "Unit1/Scene.h"

#include <array>
#include <deque>
#include <vector>

struct SceneFixture {
    static constexpr TColor Background = rgbColor(240, 240, 240);

    Picture picture;
    Scene scene;
    std::array<Point, 4> corners{};

    SceneFixture()
    {
        scene.Image = &picture;
        config(scene, Background);
    }
    Bitmap &bitmap() { return picture.bitmap(); }
    TColor at(int x, int y) { return bitmap().pixel(x, y); }

    // Draws the frame for the given state onto a cleared surface.
    void draw(float angle, int quarterTurn, bool seeThrough)
    {
        Canvas &c = bitmap().Canvas();
        c.Brush.Color = scene.Background;
        c.FillRect(c.ClipRect());
        scene.Angle = angle;
        scene.QuarterTurn = quarterTurn;
        scene.SeeThrough = seeThrough;
        Zeichnen(scene, &corners);
    }

    // The colours met along row y from left to right, with edge pixels left out and runs
    // of one colour merged.
    std::vector<TColor> coloursAlongRow(int y)
    {
        std::vector<TColor> runs;
        for (int x = 0; x < bitmap().Width(); ++x) {
            const TColor c = at(x, y);
            if (c != Scene::EdgeColor && (runs.empty() || runs.back() != c))
                runs.push_back(c);
        }
        return runs;
    }

    // Background pixels that are not 4-connected to the surface's border through background:
    // areas enclosed by lines that no fill reached.
    int enclosedBackgroundPixels()
    {
        const int w = bitmap().Width();
        const int h = bitmap().Height();
        std::vector<char> outside(std::size_t(w) * std::size_t(h), 0);
        std::deque<Point> queue;
        auto visit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h || outside[std::size_t(y) * std::size_t(w) + std::size_t(x)]
                || at(x, y) != Background)
                return;
            outside[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
            queue.push_back({x, y});
        };
        for (int x = 0; x < w; ++x) {
            visit(x, 0);
            visit(x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            visit(0, y);
            visit(w - 1, y);
        }
        while (!queue.empty()) {
            const Point p = queue.front();
            queue.pop_front();
            visit(p.x + 1, p.y);
            visit(p.x - 1, p.y);
            visit(p.x, p.y + 1);
            visit(p.x, p.y - 1);
        }
        int enclosed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                enclosed += at(x, y) == Background && !outside[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        return enclosed;
    }
};
