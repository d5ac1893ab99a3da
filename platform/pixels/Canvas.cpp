// Canvas operations. Every operation clips at its entry and notifies the surface once at
// its end, so a view never sees a half-drawn operation.
#include "Canvas.h"

#include "Simd.h" // several pixels per compare and store in the fill's inner loops
#include "Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Paints the n < 8 pixels from p on, which lie in one run, with two stores that overlap
// where n is not a power of two. Short runs are many (a slanted line's), so it is compiled
// into its callers.
__attribute__((always_inline)) inline void paintFew(TColor *p, int n, TColor colour)
{
#ifdef __SSE2__
    if (n >= 4) {
        const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), c);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + n - 4), c);
        return;
    }
#else
    if (n > 4) {
        for (int i = 0; i < n; ++i)
            p[i] = colour;
        return;
    }
#endif
    if (n >= 2) {
        const std::uint64_t two = colour | std::uint64_t(colour) << 32;
        std::memcpy(p, &two, sizeof two);
        std::memcpy(p + n - 2, &two, sizeof two);
    } else if (n == 1) {
        *p = colour;
    }
}

#ifdef PRISM_AVX2
// Clearing the whole surface is the longest run of a tick: 32 stores of eight pixels a
// round, and the last pixels with a store that overlaps the ones before. Callers pass
// n >= 8.
__attribute__((target("avx2"))) void paintRunAvx2(TColor *p, int n, TColor colour)
{
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
    TColor *const last = p + n - 8;
    for (int rounds = n / 256; rounds > 0; --rounds) {
#pragma GCC unroll 32
        for (int k = 0; k < 32; ++k) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), c);
            p += 8;
        }
    }
    for (int blocks = n % 256 / 8; blocks > 0; --blocks) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), c);
        p += 8;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(last), c);
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

// Paints n pixels from p on. Runs are long (whole face rows, whole surface rows), so this
// stores several pixels at a time where the processor allows.
void paintRun(TColor *p, int n, TColor colour)
{
#ifdef __SSE2__
#ifdef PRISM_AVX2
    if (n >= 32 && hasAvx2) {
        paintRunAvx2(p, n, colour);
        return;
    }
#endif
    if (n >= 4) {
        // Sixteen stores of four pixels a round, and the last pixels overlapping.
        const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
        TColor *const last = p + n - 4;
        for (int rounds = n / 64; rounds > 0; --rounds) {
#pragma GCC unroll 16
            for (int k = 0; k < 16; ++k) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p), c);
                p += 4;
            }
        }
        for (int blocks = n % 64 / 4; blocks > 0; --blocks) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p), c);
            p += 4;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(last), c);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        p[i] = colour;
}

// The first x in [x, limit) whose pixel is `colour`; limit when there is none.
int findPixel(const TColor *row, int x, int limit, TColor colour)
{
#ifdef __SSE2__
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; x + 4 <= limit; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, c)));
        if (mask != 0)
            return x + __builtin_ctz(unsigned(mask));
    }
#endif
    while (x < limit && row[x] != colour)
        ++x;
    return x;
}

#ifdef PRISM_AVX2
__attribute__((target("avx2"))) int paintWhileAvx2(TColor *row, int x, int limit, TColor target, TColor paint)
{
    const __m256i targets = _mm256_set1_epi32(static_cast<int>(target));
    const __m256i paints = _mm256_set1_epi32(static_cast<int>(paint));
    for (; x + 8 <= limit; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + x));
        const auto same = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, targets))));
        if (same != 0xFFu)
            return x; // the run ends within these eight: the narrower loops find where
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + x), paints);
    }
    return x;
}
#endif

// Paints the pixels from x on that have colour `target`, up to the first that has not or to
// limit, and returns where it stopped. Finding a run's end and painting it in one pass reads
// each pixel once; the pixels painted are the same as finding the end first.
int paintWhile(TColor *row, int x, int limit, TColor target, TColor paint)
{
#ifdef __SSE2__
#ifdef PRISM_AVX2
    if (hasAvx2)
        x = paintWhileAvx2(row, x, limit, target, paint);
#endif
    const __m128i targets = _mm_set1_epi32(static_cast<int>(target));
    const __m128i paints = _mm_set1_epi32(static_cast<int>(paint));
    for (; x + 4 <= limit; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, targets))) != 0xF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), paints);
    }
#endif
    for (; x < limit && row[x] == target; ++x)
        row[x] = paint;
    return x;
}

// The runs of a slanted line with two and more pixels a row (see drawSlanted): runs of q or
// q + 1 pixels, one a row, rem / |dy| of them long ones.
struct LineRuns {
    int q;
    int rem;
    int dy;
    std::ptrdiff_t stepY;
    TColor colour;

    // Paints `count` pixels from `pixel` on in direction Sx along the row, starting with a
    // run of `run` pixels, with v the run-length error after it.
    template<int Sx> void paint(TColor *pixel, int count, int run, int v) const
    {
        for (;;) {
            const int n = std::min(run, count);
            TColor *const start = Sx > 0 ? pixel : pixel - (n - 1);
            if (n < 8)
                paintFew(start, n, colour);
            else
                paintRun(start, n, colour);
            count -= n;
            if (count == 0)
                return;
            pixel += Sx * n + stepY;
            v += rem;
            run = q;
            if (v > 0) {
                ++run;
                v += dy;
            }
        }
    }
};

} // namespace

void Canvas::MoveTo(int x, int y)
{
    m_penPos = {x, y};
}

void Canvas::LineTo(int x, int y)
{
    const Point from = m_penPos;
    m_penPos = {x, y};
    if (from == m_penPos)
        return;
    if (from.x == x)
        drawVertical(x, from.y, y);
    else if (from.y == y)
        drawHorizontal(y, from.x, x);
    else
        drawSlanted(from, {x, y});
    m_surface.notifyChanged();
}

// Straight lines are runs of one column or row: clip the run once, then fill it. The end
// pixel is excluded by making the run half-open at the end point.
void Canvas::drawVertical(int x, int y0, int y1)
{
    if (x < 0 || x >= m_surface.Width())
        return;
    const int top = y0 < y1 ? y0 : y1 + 1;
    const int bottom = y0 < y1 ? y1 - 1 : y0; // inclusive
    const int first = std::max(top, 0);
    const int last = std::min(bottom, m_surface.Height() - 1);
    if (first > last)
        return;
    const std::ptrdiff_t stride = m_surface.Width();
    const TColor colour = Pen.Color;
    TColor *pixel = m_surface.scanline(first) + x;
    int n = last - first + 1;
    // The prism's vertical edges are a hundred pixels: eight a round.
    for (; n >= 8; n -= 8, pixel += 8 * stride) {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            pixel[i * stride] = colour;
    }
    for (; n > 0; --n, pixel += stride)
        *pixel = colour;
}

void Canvas::drawHorizontal(int y, int x0, int x1)
{
    if (y < 0 || y >= m_surface.Height())
        return;
    const int left = std::max(x0 < x1 ? x0 : x1 + 1, 0);
    const int right = std::min(x0 < x1 ? x1 - 1 : x0, m_surface.Width() - 1); // inclusive
    if (left > right)
        return;
    TColor *line = m_surface.scanline(y);
    std::fill(line + left, line + right + 1, Pen.Color);
}

// Integer Bresenham with an explicit error term. It walks from the start pixel towards the
// end point and stops before plotting it; every step moves to a side or corner neighbour,
// so the result is an 8-connected path. The start is never swapped with the end, because
// which end is left out matters.
void Canvas::drawSlanted(Point from, Point to)
{
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    const bool inside = m_surface.contains(from.x, from.y) && m_surface.contains(to.x, to.y);
    if (inside) {
        // A line between two points on the surface stays on it: walk a pixel pointer.
        // Bresenham takes exactly max(|dx|, |dy|) steps to the end point, and each moves
        // along the longer axis; only the step along the shorter one depends on the error,
        // which makes a loop of its own for each.
        const TColor colour = Pen.Color;
        const std::ptrdiff_t stepY = sy * std::ptrdiff_t(m_surface.Width());
        TColor *pixel = m_surface.scanline(from.y) + from.x;
        if (dx >= -2 * dy) {
            // Two and more pixels a row: the line is runs of q or q + 1 pixels, one a row,
            // which Bresenham's run-length form finds a run at a time. The first run goes
            // up to the first row step, where 2 * err <= dx; after it, a second error term
            // v decides between q and q + 1.
            const int q = dx / -dy;
            const int rem = dx % -dy;
            const int u = err - dx / 2; // the first run's steps without a row step: ceil(u / -dy)
            const int k = u > 0 ? (u - dy - 1) / -dy : 0;
            const LineRuns runs{q, rem, dy, stepY, colour};
            if (sx > 0)
                runs.paint<1>(pixel, dx, k + 1, u + k * dy);
            else
                runs.paint<-1>(pixel, dx, k + 1, u + k * dy);
        } else if (dx >= -dy) {
            // A row step where 2 * err <= dx.
            const int half = dx / 2;
            for (int i = dx; i > 0; --i) {
                *pixel = colour;
                pixel += sx;
                if (err <= half) {
                    err += dx + dy;
                    pixel += stepY;
                } else {
                    err += dy;
                }
            }
        } else {
            // A column step where 2 * err >= dy.
            const int half = dy / 2;
            for (int i = -dy; i > 0; --i) {
                *pixel = colour;
                pixel += stepY;
                if (err >= half) {
                    err += dx + dy;
                    pixel += sx;
                } else {
                    err += dx;
                }
            }
        }
        return;
    }
    int px = from.x;
    int py = from.y;
    while (px != to.x || py != to.y) {
        if (m_surface.contains(px, py))
            m_surface.scanline(py)[px] = Pen.Color;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
}

void Canvas::FloodFill(int x, int y, TColor color, FillStyle style)
{
    // Only the surface style is ever used: filling up to a border colour has no caller.
    if (style != fsSurface || !m_surface.contains(x, y) || m_surface.pixel(x, y) != color)
        return;
    // Repainting an area in its own colour changes nothing, and would never terminate below.
    if (Brush.Color == color)
        return;
    fillSurface(x, y, color);
    m_surface.notifyChanged();
}

// This implements a non-recursive span fill after Heckbert's "A Seed Fill Algorithm".
// Each stack entry is a run of row `y - dy` that is already painted; popping it scans row
// `y` beneath (or above) that run. Runs are painted whole, and a child span only looks
// back towards its parent where it sticks out beyond it, so no span is scanned twice.
// Callers must have checked that the seed is on the surface, has colour `target`, and that
// the brush colour differs from `target`.
void Canvas::fillSurface(int seedX, int seedY, TColor target)
{
    const int width = m_surface.Width();
    const int height = m_surface.Height();
    const TColor paint = Brush.Color;
    m_spans.clear();
    auto push = [&](int y, int left, int right, int dy) {
        if (y + dy >= 0 && y + dy < height)
            m_spans.push_back({left, right, y, dy});
    };
    push(seedY, seedX, seedX, 1);
    push(seedY + 1, seedX, seedX, -1);

    while (!m_spans.empty()) {
        const Span s = m_spans.back();
        m_spans.pop_back();
        const int dy = s.dy;
        const int y = s.y + dy;
        TColor *row = m_surface.scanline(y);

        int x = s.left;
        int runLeft;
        if (row[x] == target) {
            // The run under the parent's left end may reach further left than the parent.
            runLeft = x;
            while (runLeft > 0 && row[runLeft - 1] == target)
                --runLeft;
            if (runLeft < s.left)
                push(y, runLeft, s.left - 1, -dy); // leaked out to the left: look back too
        } else {
            // Skip to the first fillable pixel under the parent span.
            x = findPixel(row, x + 1, s.right + 1, target);
            if (x > s.right)
                continue;
            runLeft = x;
        }
        // Each pass finds the end of one run, paints it whole, and skips the gap to the
        // next run under the parent. The first run may reach past the parent's right end.
        do {
            if (runLeft < x)
                paintRun(row + runLeft, x - runLeft, paint); // the part found leftwards
            const int end = paintWhile(row, x, width, target, paint);
            push(y, runLeft, end - 1, dy);
            if (end > s.right + 1)
                push(y, s.right + 1, end - 1, -dy); // leaked out to the right
            x = findPixel(row, end + 1, s.right + 1, target);
            runLeft = x;
        } while (x <= s.right);
    }
}

void Canvas::FillRect(const Rect &rect)
{
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, m_surface.Width());
    const int bottom = std::min(rect.bottom, m_surface.Height());
    if (left >= right || top >= bottom)
        return;
    if (left == 0 && right == m_surface.Width()) {
        // Full-width rows lie back to back: one run covers them all.
        paintRun(m_surface.scanline(top), (bottom - top) * right, Brush.Color);
    } else {
        for (int y = top; y < bottom; ++y)
            paintRun(m_surface.scanline(y) + left, right - left, Brush.Color);
    }
    m_surface.notifyChanged();
}

Rect Canvas::ClipRect() const
{
    return {0, 0, m_surface.Width(), m_surface.Height()};
}
