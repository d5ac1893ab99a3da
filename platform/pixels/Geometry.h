// Rectangles and points in pixels, as the canvas and the windows measure them.
#pragma once

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0; // exclusive
    bool operator==(const Rect &) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point &) const = default;
};
