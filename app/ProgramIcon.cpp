// The program's icon, drawn from a frame of the prism by the core. Pure C++.
#include "ProgramIcon.h"

#include "Unit1/Scene.h"

#include <algorithm>
#include <cmath>

namespace {

// The prism after this many ticks shows two faces and the top.
constexpr int IconTicks = 5;
// Any window colour that no drawing colour has; it is keyed out.
constexpr TColor IconBackground = rgbColor(0xF0, 0xF0, 0xF0);

struct Art {
    int side = 0;
    std::vector<float> rgba; // premultiplied, 0..255, four floats a pixel
};

// The frame, centred in a transparent square as large as its longer side.
Art drawArt()
{
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    config(scene, IconBackground);
    Zeichnen(scene);
    for (int n = 0; n < IconTicks; ++n)
        renderTick(scene);
    const Bitmap &bitmap = picture.bitmap();
    Art art;
    art.side = std::max(bitmap.Width(), bitmap.Height());
    art.rgba.assign(std::size_t(art.side) * std::size_t(art.side) * 4, 0.0f);
    const int left = (art.side - bitmap.Width()) / 2;
    const int top = (art.side - bitmap.Height()) / 2;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.pixel(x, y);
            if (c == IconBackground)
                continue;
            float *p = &art.rgba[(std::size_t(top + y) * std::size_t(art.side) + std::size_t(left + x)) * 4];
            p[0] = redOf(c);
            p[1] = greenOf(c);
            p[2] = blueOf(c);
            p[3] = 255.0f;
        }
    }
    return art;
}

// How much of source pixel `s` the target pixel `t` covers, when `n` source pixels shrink
// to `size`: target pixel t spans source [t * n / size, (t + 1) * n / size).
float coverage(int t, int s, int n, int size)
{
    const double from = double(t) * n / size;
    const double to = double(t + 1) * n / size;
    return float(std::max(0.0, std::min(to, double(s + 1)) - std::max(from, double(s))));
}

} // namespace

std::vector<std::uint8_t> programIcon(int size)
{
    static const Art art = drawArt();
    const int n = art.side;
    std::vector<std::uint8_t> out(std::size_t(size) * std::size_t(size) * 4);
    auto source = [&](int x, int y, int channel) {
        return art.rgba[(std::size_t(y) * std::size_t(n) + std::size_t(x)) * 4 + std::size_t(channel)];
    };
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            float sum[4] = {0, 0, 0, 0};
            if (size < n) {
                // Shrinking averages the area the pixel covers, weighed by how much of each
                // source pixel lies in it; premultiplied, so a soft edge keeps its colour.
                const int x0 = tx * n / size;
                const int y0 = ty * n / size;
                const int x1 = std::min(n - 1, (tx + 1) * n / size);
                const int y1 = std::min(n - 1, (ty + 1) * n / size);
                for (int sy = y0; sy <= y1; ++sy) {
                    const float wy = coverage(ty, sy, n, size);
                    for (int sx = x0; sx <= x1; ++sx) {
                        const float w = wy * coverage(tx, sx, n, size);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += w * source(sx, sy, c);
                    }
                }
                const float area = float(n) * float(n) / (float(size) * float(size));
                for (float &v : sum)
                    v /= area;
            } else {
                // Growing repeats the nearest pixel: the icon stays crisp.
                const int sx = std::min(n - 1, int((tx + 0.5) * n / size));
                const int sy = std::min(n - 1, int((ty + 0.5) * n / size));
                for (int c = 0; c < 4; ++c)
                    sum[c] = source(sx, sy, c);
            }
            for (int c = 0; c < 4; ++c)
                out[(std::size_t(ty) * std::size_t(size) + std::size_t(tx)) * 4 + std::size_t(c)]
                    = std::uint8_t(std::lround(std::clamp(sum[c], 0.0f, 255.0f)));
        }
    }
    return out;
}
