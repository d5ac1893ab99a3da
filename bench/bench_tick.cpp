// One timer tick's rendering work, against two baselines measured in the same run:
// clearing the same bytes with memset (the floor for any tick), and QPainter drawing the
// same prism into a QImage, as a Qt developer would write it.
#include "Unit1/Scene.h"
#include "platform/qt/QtColor.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int TicksPerTurn = 80;
constexpr TColor Background = rgbColor(240, 240, 240);

struct Prism {
    Picture picture;
    Scene scene;
    explicit Prism(bool seeThrough)
    {
        scene.Image = &picture;
        config(scene, Background);
        scene.SeeThrough = seeThrough;
        Zeichnen(scene);
    }
};

// Clear, advance and draw: exactly what the window's timer tick renders. Each benchmark
// iteration is one tick, so a run cycles through every frame of the turn.
void tick(benchmark::State &state, bool seeThrough)
{
    Prism prism(seeThrough);
    for (auto _ : state) {
        renderTick(prism.scene);
        benchmark::DoNotOptimize(prism.picture.bitmap().pixels().data());
        benchmark::ClobberMemory();
    }
}

void BM_TickSolid(benchmark::State &state)
{
    tick(state, false);
}
void BM_TickSeeThrough(benchmark::State &state)
{
    tick(state, true);
}

void BM_Memset(benchmark::State &state)
{
    std::vector<TColor> pixels(std::size_t{141} * 146);
    for (auto _ : state) {
        std::memset(pixels.data(), 0xF0, pixels.size() * sizeof(TColor));
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// The visible faces of each tick's frame as polygons, worked out before timing starts so
// that only the painting is measured.
struct PolygonFrame {
    std::vector<std::pair<QPolygon, QColor>> faces;
};

std::vector<PolygonFrame> polygonTurn()
{
    constexpr TColor body[4] = {Scene::Aqua, Scene::Lime, Scene::Yellow, Scene::Orange};
    Prism prism(false);
    std::vector<PolygonFrame> frames;
    for (int n = 0; n < TicksPerTurn; ++n) {
        seekTick(prism.scene, n);
        std::array<Point, 4> c{};
        Zeichnen(prism.scene, &c);
        const float angle = prism.scene.Angle;
        const int q = prism.scene.QuarterTurn;
        const int h = prism.scene.PrismHeight - 1;
        PolygonFrame frame;
        auto side = [&](int k) {
            const Point a = c[std::size_t(k)];
            const Point b = c[std::size_t((k + 1) % 4)];
            QPolygon poly({QPoint(a.x, a.y), QPoint(b.x, b.y), QPoint(b.x, b.y + h), QPoint(a.x, a.y + h)});
            frame.faces.emplace_back(poly, QColor(toQRgb(body[((k - q) % 4 + 4) % 4])));
        };
        if (angle > 7.5f)
            side(0);
        side(1);
        if (angle < 7.5f)
            side(2);
        QPolygon top({QPoint(c[0].x, c[0].y), QPoint(c[1].x, c[1].y), QPoint(c[2].x, c[2].y), QPoint(c[3].x, c[3].y)});
        frame.faces.emplace_back(top, QColor(toQRgb(Scene::TopColor)));
        frames.push_back(frame);
    }
    return frames;
}

void BM_QPainterSolid(benchmark::State &state)
{
    const auto frames = polygonTurn();
    QImage image(141, 146, QImage::Format_RGB32);
    const QColor background(toQRgb(Background));
    std::size_t n = 0;
    for (auto _ : state) {
        image.fill(background);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::black);
        for (const auto &[polygon, colour] : frames[n].faces) {
            painter.setBrush(colour);
            painter.drawPolygon(polygon);
        }
        painter.end();
        n = (n + 1) % frames.size();
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_TickSolid);
BENCHMARK(BM_TickSeeThrough);
BENCHMARK(BM_QPainterSolid);
BENCHMARK(BM_Memset);

// Library version difference: Google Benchmark 1.8 replaced Run::error_occurred with
// Run::skipped (Debian 12 ships 1.7, Debian 13 ships 1.9). A run that failed or was skipped
// has no time to report.
template<typename Run> bool runWasSkipped(const Run &run)
{
    if constexpr (requires { run.skipped; })
        return static_cast<bool>(run.skipped);
    else
        return run.error_occurred;
}

// Keeps each benchmark's time per iteration so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !runWasSkipped(run))
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto &ns = reporter.nanoseconds;
    auto ratio = [&](const char *a, const char *b, const char *target) {
        if (ns.count(a) && ns.count(b) && ns[b] > 0)
            std::printf("%-18s / %-16s = %5.2f   (target %s)\n", a, b, ns[a] / ns[b], target);
    };
    std::printf("\n");
    ratio("BM_TickSolid", "BM_QPainterSolid", "<= 0.75, aim 0.5");
    ratio("BM_TickSeeThrough", "BM_Memset", "<= 3");
    return 0;
}
