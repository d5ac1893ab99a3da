// Measures the running program's timing in a real X server: the tick period and its phase
// error while the prism turns, the CPU time per tick, what each tick repaints, and the
// wakeups per second while the prism stands still. Run it through measure-ticks.sh.
#include "Unit1/Unit1.h"
#include "platform/qt/QtNative.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Context switches of every thread of this process: each one is the thread going to sleep
// and being woken again.
long long contextSwitches()
{
    long long total = 0;
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return -1;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream status(std::string("/proc/self/task/") + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    closedir(dir);
    return total;
}

// Records the area of every repaint of the window and its picture.
class PaintWatch : public QObject {
public:
    QRect largest;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent *>(event)->rect();
            if (r.width() * r.height() > largest.width() * largest.height())
                largest = r;
            ++paints;
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const double turnSeconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const double idleSeconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    QApplication app(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.Show();

    std::vector<Clock::time_point> ticks;
    const auto draw = form.Timer1->OnTimer;
    form.Timer1->OnTimer = [&](TObject *sender) {
        ticks.push_back(Clock::now());
        draw(sender);
    };
    PaintWatch watch;
    double cpuAtStart = 0;
    Clock::time_point started;

    // Settle first, then turn, then stop and stand still.
    QTimer::singleShot(1000, Qt::PreciseTimer, &app, [&] {
        // The picture control is a widget of its own, which paints without its form.
        nativeWidget(form)->installEventFilter(&watch);
        nativeWidget(*Image)->installEventFilter(&watch);
        cpuAtStart = cpuSeconds();
        started = Clock::now();
        form.Button1->clicked();
    });
    double cpuTurning = 0;
    std::size_t ticksTurning = 0;
    QTimer::singleShot(1000 + int(turnSeconds * 1000), Qt::PreciseTimer, &app, [&] {
        cpuTurning = cpuSeconds() - cpuAtStart;
        ticksTurning = ticks.size();
        nativeWidget(form)->removeEventFilter(&watch);
        nativeWidget(*Image)->removeEventFilter(&watch);
        form.Button1->clicked(); // stop: one more tick, then no timer at all
    });
    long long switchesAtIdle = 0;
    QTimer::singleShot(1000 + int(turnSeconds * 1000) + 500, Qt::PreciseTimer, &app,
                       [&] { switchesAtIdle = contextSwitches(); });
    long long idleSwitches = 0;
    QTimer::singleShot(1000 + int((turnSeconds + idleSeconds) * 1000) + 500, Qt::PreciseTimer, &app, [&] {
        // This timer's own wakeup is not the program's.
        idleSwitches = contextSwitches() - switchesAtIdle - 1;
        app.quit();
    });
    app.exec();

    std::vector<double> periods;
    for (std::size_t i = 1; i < ticksTurning; ++i)
        periods.push_back(std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
    double mean = 0;
    for (double p : periods)
        mean += p;
    mean /= double(std::max<std::size_t>(periods.size(), 1));
    // Phase error: how far tick k lies from start + 20 ms * (k + 1).
    std::vector<double> phase;
    for (std::size_t k = 0; k < ticksTurning; ++k) {
        const double ideal = double(TickInterval) * double(k + 1);
        phase.push_back(std::abs(std::chrono::duration<double, std::milli>(ticks[k] - started).count() - ideal));
    }
    std::sort(phase.begin(), phase.end());
    const double p99 = phase.empty() ? 0 : phase[std::min(phase.size() - 1, std::size_t(double(phase.size()) * 0.99))];

    std::printf("ticks while turning:           %zu in %.1f s\n", ticksTurning, turnSeconds);
    std::printf("mean tick period:              %.3f ms\n", mean);
    std::printf("99th-percentile phase error:   %.3f ms\n", p99);
    std::printf("CPU per tick:                  %.1f us (%.2f %% of one core)\n",
                cpuTurning / double(std::max<std::size_t>(ticksTurning, 1)) * 1e6, cpuTurning / turnSeconds * 100);
    std::printf("window repaints while turning: %d, largest area %dx%d at (%d,%d)\n", watch.paints,
                watch.largest.width(), watch.largest.height(), watch.largest.x(), watch.largest.y());
    std::printf("wakeups while standing still:  %.2f per second (%lld in %.1f s)\n", double(idleSwitches) / idleSeconds,
                idleSwitches, idleSeconds);
    return 0;
}
