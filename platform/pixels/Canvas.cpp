// Canvas operations. Every operation clips at its entry and notifies the surface once at
// its end, so a view never sees a half-drawn operation.
#include "Canvas.h"

#include "Simd.h" // several pixels per compare and store in the clear's, the lines' and the fill's loops
#include "Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The runs of pixels that the canvas paints and scans take several pixels at a time where
// the build has vectors: four with SSE2, WebAssembly's or NEON, and on x86, where the
// processor has AVX2, eight. Each paints what its plain loop at the end would paint alone.

#ifdef PRISM_AVX2
const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

// Paints the n < 8 pixels from p on, which lie in one run, with two stores that overlap
// where n is not a power of two. Short runs are many (a slanted line's), so it is compiled
// into its callers.
__attribute__((always_inline)) inline void paintFew(TColor *p, int n, TColor colour)
{
#ifdef PRISM_VEC4
    if (n >= 4) {
        const vec4::Pixels c = vec4::splat(colour);
        vec4::store(p, c);
        vec4::store(p + n - 4, c);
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
#endif

// Paints n pixels from p on.
void paintRun(TColor *p, int n, TColor colour)
{
#ifdef PRISM_AVX2
    if (n >= 32 && hasAvx2) {
        paintRunAvx2(p, n, colour);
        return;
    }
#endif
#ifdef PRISM_VEC4
    if (n >= 4) {
        // Sixteen stores of four pixels a round, and the last pixels overlapping.
        const vec4::Pixels c = vec4::splat(colour);
        TColor *const last = p + n - 4;
        for (int rounds = n / 64; rounds > 0; --rounds) {
#pragma GCC unroll 16
            for (int k = 0; k < 16; ++k) {
                vec4::store(p, c);
                p += 4;
            }
        }
        for (int blocks = n % 64 / 4; blocks > 0; --blocks) {
            vec4::store(p, c);
            p += 4;
        }
        vec4::store(last, c);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        p[i] = colour;
}

// How many of the n pixels from p on come before the first of colour `colour`; n when none
// is. Gaps between runs are a few pixels: four at a time suffice.
int findPixel(const TColor *p, int n, TColor colour)
{
    int i = 0;
#ifdef PRISM_VEC4
    const vec4::Pixels c = vec4::splat(colour);
    for (; i + 4 <= n; i += 4) {
        const unsigned mask = vec4::lanes(vec4::equal(vec4::load(p + i), c));
        if (mask != 0)
            return i + __builtin_ctz(mask);
    }
#endif
    while (i < n && p[i] != colour)
        ++i;
    return i;
}

// Leftwards from p: paints the pixels before p that have colour `target`, up to the first
// that has not but at most n, and returns how many it painted.
int paintLeft(TColor *p, int n, TColor target, TColor paint)
{
    if (n == 0 || p[-1] != target)
        return 0; // mostly a run begins where the one beside it began
    int i = 0;
#ifdef PRISM_VEC4
    const vec4::Pixels targets = vec4::splat(target);
    const vec4::Pixels paints = vec4::splat(paint);
    for (; i + 4 <= n; i += 4) {
        const unsigned same = vec4::lanes(vec4::equal(vec4::load(p - i - 4), targets));
        if (same != 0xF) {
            // The run begins within these four, k of them before p - i: its first four
            // overlap those painted already, or the run is shorter than four.
            const int k = __builtin_clz(~same << 28);
            if (i > 0)
                vec4::store(p - i - k, paints);
            else
                for (int j = 1; j <= k; ++j)
                    p[-j] = paint;
            return i + k;
        }
        vec4::store(p - i - 4, paints);
    }
#endif
    for (; i < n && p[-i - 1] == target; ++i)
        p[-i - 1] = paint;
    return i;
}

// The painting of a run: from p on, paints the pixels that have colour `target`, up to the
// first that has not or to `limit`, and returns where it stopped. Finding a run's end and
// painting it in one pass reads each pixel once. A run that ends within a vector has its
// last pixels painted by a store that overlaps those painted before it.

#ifdef PRISM_AVX2
#define PRISM_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// Which of the eight pixels at p have the colours' colour, as a lane mask.
PRISM_AVX2_INLINE __m256i sameAvx2(const TColor *p, __m256i colours)
{
    return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), colours);
}

PRISM_AVX2_INLINE unsigned lanesAvx2(__m256i mask)
{
    return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
}

// A run that began at `first` ends within the eight pixels at q, after the ones whose bits
// are set first in `same`: paints its last pixels and returns its end.
PRISM_AVX2_INLINE TColor *endRunAvx2(TColor *first, TColor *q, unsigned same, __m256i paints, TColor paint)
{
    TColor *const end = q + __builtin_ctz(~same);
    if (q > first)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(end - 8), paints);
    else
        paintFew(q, int(end - q), paint);
    return end;
}

// Eight pixels a compare and a store, four times a round.
__attribute__((target("avx2"))) TColor *paintRightAvx2(TColor *p, TColor *limit, TColor target, TColor paint)
{
    const __m256i targets = _mm256_set1_epi32(static_cast<int>(target));
    const __m256i paints = _mm256_set1_epi32(static_cast<int>(paint));
    const __m256i all = _mm256_cmpeq_epi32(targets, targets);
    TColor *const first = p;
    auto blocks = std::size_t(limit - p) / 8;
    for (; blocks >= 4; blocks -= 4) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const __m256i same = sameAvx2(p, targets);
            if (!_mm256_testc_si256(same, all))
                return endRunAvx2(first, p, lanesAvx2(same), paints, paint);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), paints);
            p += 8;
        }
    }
    for (; blocks > 0; --blocks) {
        const __m256i same = sameAvx2(p, targets);
        if (!_mm256_testc_si256(same, all))
            return endRunAvx2(first, p, lanesAvx2(same), paints, paint);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), paints);
        p += 8;
    }
    if (p == limit)
        return limit;
    if (limit - first >= 8) {
        // Fewer than eight left: the last eight, the lanes before p shifted out, and those
        // past the limit counting as the run's end.
        const unsigned same = lanesAvx2(sameAvx2(limit - 8, targets)) >> (8 - (limit - p));
        return endRunAvx2(first, p, same, paints, paint);
    }
    for (; p < limit && *p == target; ++p)
        *p = paint;
    return p;
}

// findPixel eight pixels a compare.
__attribute__((target("avx2"))) int findPixelAvx2(const TColor *p, int n, TColor colour)
{
    const __m256i colours = _mm256_set1_epi32(static_cast<int>(colour));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned same = lanesAvx2(sameAvx2(p + i, colours));
        if (same != 0)
            return i + __builtin_ctz(same);
    }
    if (n < 8)
        return findPixel(p, n, colour);
    if (i == n)
        return n;
    // Fewer than eight left: the last eight, the lanes before i shifted out.
    const unsigned same = lanesAvx2(sameAvx2(p + n - 8, colours)) >> (8 - (n - i));
    return same != 0 ? i + __builtin_ctz(same) : n;
}

// findPixel where the row goes on to rowEnd. Mostly the pixels looked at are the few of a
// line that crosses the row: one compare of the eight from p on finds them.
__attribute__((target("avx2"))) int findGapAvx2(const TColor *p, int n, const TColor *rowEnd, TColor colour)
{
    if (rowEnd - p < 8)
        return findPixel(p, n, colour);
    const unsigned same = lanesAvx2(sameAvx2(p, _mm256_set1_epi32(static_cast<int>(colour))));
    if (same != 0)
        return std::min(__builtin_ctz(same), n);
    return n <= 8 ? n : 8 + findPixelAvx2(p + 8, n - 8, colour);
}
#endif

// Four pixels a compare and a store where the build has vectors, one pixel otherwise.
TColor *paintRightNarrow(TColor *p, TColor *limit, TColor target, TColor paint)
{
#ifdef PRISM_VEC4
    using vec4::both;
    const vec4::Pixels targets = vec4::splat(target);
    const vec4::Pixels paints = vec4::splat(paint);
    auto sameAt = [&](const TColor *q) { return vec4::equal(vec4::load(q), targets); };
    TColor *const first = p;
    auto blocks = std::size_t(limit - p) / 4;
    // Sixteen pixels a test while all are `target`: with four pixels to a vector, a test for
    // every four would cost as much as the compares. The sixteen where the run ends are
    // looked at four by four below.
    for (; blocks >= 4; blocks -= 4, p += 16) {
        if (vec4::lanes(both(both(sameAt(p), sameAt(p + 4)), both(sameAt(p + 8), sameAt(p + 12)))) != 0xF)
            break;
        for (int k = 0; k < 16; k += 4)
            vec4::store(p + k, paints);
    }
    for (; blocks > 0; --blocks, p += 4) {
        const unsigned same = vec4::lanes(sameAt(p));
        if (same != 0xF) {
            // The run ends within these four: its last four overlap those painted already,
            // or the run is shorter than four.
            TColor *const end = p + __builtin_ctz(~same);
            if (p > first)
                vec4::store(end - 4, paints);
            else
                for (; p < end; ++p)
                    *p = paint;
            return end;
        }
        vec4::store(p, paints);
    }
#endif
    for (; p < limit && *p == target; ++p)
        *p = paint;
    return p;
}

// As the processor can do it best.
TColor *paintRight(TColor *p, TColor *limit, TColor target, TColor paint)
{
#ifdef PRISM_AVX2
    if (hasAvx2)
        return paintRightAvx2(p, limit, target, paint);
#endif
    return paintRightNarrow(p, limit, target, paint);
}

// The routines of the span fill's row loop that are written for a width of vector. findGap
// is findPixel where the row goes on to rowEnd.
struct NarrowLanes {
    static TColor *paintRight(TColor *p, TColor *limit, TColor target, TColor paint)
    {
        return paintRightNarrow(p, limit, target, paint);
    }
    static int findGap(const TColor *p, int n, const TColor * /*rowEnd*/, TColor colour)
    {
        return findPixel(p, n, colour);
    }
};

#ifdef PRISM_AVX2
struct WideLanes {
    static TColor *paintRight(TColor *p, TColor *limit, TColor target, TColor paint)
    {
        return paintRightAvx2(p, limit, target, paint);
    }
    static int findGap(const TColor *p, int n, const TColor *rowEnd, TColor colour)
    {
        return findGapAvx2(p, n, rowEnd, colour);
    }
};
#endif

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
            pixel += std::ptrdiff_t(Sx) * n + stepY;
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
// A span is a run of row y that is painted, and the direction dy in which to look for more:
// the runs of row y + dy that touch it are painted whole, each found and painted in one
// pass. A run goes on in the direction it came from, and looks back towards its parent only
// where it sticks out beyond it, so no span is scanned twice. The first run under a span is
// followed at once, row after row, without going through the stack, which holds only the
// other runs and the places where a run leaked back: a face of the prism needs two entries,
// its seed's run looking up and looking down.
// The row loop is compiled once for each width of vector, with the routines that it calls
// compiled into it, so that a row costs no calls.
struct SpanFill {
    // Callers must have checked that the seed is on the surface, has colour `target`, and
    // that the brush colour differs from `target`. Lanes: NarrowLanes or WideLanes.
    template<class Lanes, void (*Follow)(Canvas &, Canvas::Span, TColor, TColor)>
    static void fill(Canvas &canvas, int seedX, int seedY, TColor target)
    {
        std::vector<Canvas::Span> &spans = canvas.m_spans;
        const int width = canvas.m_surface.Width();
        const TColor paint = canvas.Brush.Color;
        TColor *const row = canvas.m_surface.scanline(seedY);
        spans.clear();
        const int seedLeft = seedX - paintLeft(row + seedX, seedX, target, paint);
        const int seedRight = int(Lanes::paintRight(row + seedX, row + width, target, paint) - row) - 1;
        spans.push_back({seedLeft, seedRight, seedY, -1});
        spans.push_back({seedLeft, seedRight, seedY, 1});
        while (!spans.empty()) {
            const Canvas::Span s = spans.back();
            spans.pop_back();
            Follow(canvas, s, target, paint);
        }
    }

#ifdef PRISM_AVX2
    __attribute__((target("avx2"), flatten)) static void followWide(Canvas &canvas, Canvas::Span s, TColor target,
                                                                    TColor paint)
    {
        follow<WideLanes>(canvas, s, target, paint);
    }
#endif

    __attribute__((flatten)) static void followNarrow(Canvas &canvas, Canvas::Span s, TColor target, TColor paint)
    {
        follow<NarrowLanes>(canvas, s, target, paint);
    }

    // Scans the rows from span s on in its direction, the first run under each row's run
    // after the other, and queues the rest.
    template<class Lanes> static void follow(Canvas &canvas, Canvas::Span s, TColor target, TColor paint)
    {
        const std::ptrdiff_t width = canvas.m_surface.Width();
        const std::ptrdiff_t step = s.dy * width;
        TColor *row = canvas.m_surface.scanline(s.y);
        // The span's ends, in the row being scanned.
        TColor *first = row + s.left;
        TColor *last = row + s.right;
        // The rows between the span and the surface's edge in its direction.
        for (int rows = s.dy > 0 ? canvas.m_surface.Height() - 1 - s.y : s.y; rows > 0; --rows) {
            row += step;
            first += step;
            last += step;
            // The first run under [first, last] may reach further left than it.
            TColor *from = first;
            if (*first == target) {
                if (first > row && first[-1] == target) {
                    TColor *const runFirst = first - paintLeft(first, int(first - row), target, paint);
                    if (runFirst < first - 1)
                        lookBack(canvas, row, -step, runFirst - row, first - row - 2, target);
                    first = runFirst;
                }
            } else {
                from = first += 1 + Lanes::findGap(first + 1, int(last - first), row + width, target);
                if (first > last)
                    return;
            }
            TColor *const end = Lanes::paintRight(from, row + width, target, paint);
            if (end < last) {
                // Any further runs lie beyond a gap; the last may reach beyond the span.
                TColor *const next = end + 1 + Lanes::findGap(end + 1, int(last - end), row + width, target);
                if (next <= last)
                    scanOn(canvas, row, step, next - row, last - row, target);
            } else if (end > last + 2) {
                lookBack(canvas, row, -step, last + 2 - row, end - 1 - row, target);
            }
            last = end - 1;
        }
    }

    // Of the pixels [left, right] of the row beside `row` in direction `step`, beside a run
    // of `row` that stuck out beyond its parent there, any still to be painted are looked at
    // later from `row`. The parent's own pixels are painted, and the one beside either end of
    // the parent is never `target` (it ends a run, or lies in one already painted), so
    // callers leave it out. Rare: kept out of the row loop.
    __attribute__((noinline)) static void lookBack(Canvas &canvas, const TColor *row, std::ptrdiff_t step,
                                                   std::ptrdiff_t left, std::ptrdiff_t right, TColor target)
    {
        const std::ptrdiff_t x = left + findPixel(row + step + left, int(right + 1 - left), target);
        if (x <= right)
            canvas.m_spans.push_back(spanOf(canvas, row, step, x, right));
    }

    // `row` beyond the first run under a span, from x, a pixel of colour `target` before
    // the span's end `right`: paints the further runs that touch the span, queues each to
    // be followed in direction `step`, and where the last one reaches beyond the span, the
    // pixels beside it in the row behind. Rare: kept out of the row loop.
    __attribute__((noinline)) static void scanOn(Canvas &canvas, TColor *row, std::ptrdiff_t step, std::ptrdiff_t x,
                                                 std::ptrdiff_t right, TColor target)
    {
        TColor *const rowEnd = row + canvas.m_surface.Width();
        for (;;) {
            const std::ptrdiff_t end = paintRight(row + x, rowEnd, target, canvas.Brush.Color) - row;
            canvas.m_spans.push_back(spanOf(canvas, row, step, x, end - 1));
            if (end > right + 2)
                lookBack(canvas, row, -step, right + 2, end - 1, target);
            if (end >= right)
                return;
            x = end + 1 + findPixel(row + end + 1, int(right - end), target);
            if (x > right)
                return;
        }
    }

    // The span [left, right] of `row`, looking on in direction `step`.
    static Canvas::Span spanOf(Canvas &canvas, const TColor *row, std::ptrdiff_t step, std::ptrdiff_t left,
                               std::ptrdiff_t right)
    {
        const int y = int((row - canvas.m_surface.scanline(0)) / canvas.m_surface.Width());
        return {int(left), int(right), y, step > 0 ? 1 : -1};
    }
};

void Canvas::fillSurface(int x, int y, TColor target)
{
#ifdef PRISM_AVX2
    if (hasAvx2) {
        SpanFill::fill<WideLanes, SpanFill::followWide>(*this, x, y, target);
        return;
    }
#endif
    SpanFill::fill<NarrowLanes, SpanFill::followNarrow>(*this, x, y, target);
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
