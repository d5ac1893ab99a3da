// Soak run: a million ticks headless. After every tick the rotation state must be in range;
// every 997th frame must equal the frame tool's frame for that tick, read back from its
// PNG files; and resident memory must not grow.
// Usage: soak PRISM_FRAMES [TICKS]   (default 1,000,000)
#include "Unit1/Scene.h"
#include "platform/qt/QtColor.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

constexpr TColor Background = rgbColor(0xF0, 0xF0, 0xF0); // the frame tool's default
constexpr long long CheckEvery = 997; // prime, so the checked frames wander through the turn

// Takes the second field of statm, the resident pages, and scales it by the page size: with
// 4096-byte pages each counts as 4 KiB. If the file cannot be read the result is 0.
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak PRISM_FRAMES [TICKS]\n");
        return 2;
    }
    const long long total = argc > 2 ? std::atoll(argv[2]) : 1'000'000;

    QTemporaryDir dir;
    // Anything but 0 ends the run with exit code 2, also when the tool could not be started or
    // crashed; code 1 is kept for a soak that ran and failed.
    if (QProcess::execute(argv[1], {"--out", dir.path()}) != 0) {
        std::fprintf(stderr, "soak: the frame tool failed\n");
        return 2;
    }
    std::vector<std::vector<QRgb>> expected;
    for (int n = 0; n < 80; ++n) {
        const QImage image = QImage(QDir(dir.path()).filePath(QString("solid-%1.png").arg(n, 2, 10, QChar('0'))))
                                 .convertToFormat(QImage::Format_RGB32);
        // RGB32 takes four bytes a pixel, so the rows have no padding and can be copied as one
        // run. An unreadable PNG leaves an empty vector, which the size comparison below counts as
        // a differing frame.
        expected.emplace_back(reinterpret_cast<const QRgb *>(image.constBits()),
                              reinterpret_cast<const QRgb *>(image.constBits())
                                  + std::ptrdiff_t(image.width()) * image.height());
    }

    Picture picture;
    Scene scene;
    scene.Image = &picture;
    config(scene, Background);
    Zeichnen(scene);
    long residentAfter1000 = 0;
    long long badState = 0, badFrames = 0, checkedFrames = 0;
    for (long long n = 1; n <= total; ++n) {
        renderTick(scene);
        const float units = scene.Angle / scene.Step;
        // The negated range test also catches NaN. Angle must stay a whole number of steps, so
        // rounding that builds up over many ticks shows as a fraction.
        if (!(scene.Angle >= 0.0f && scene.Angle < 15.0f) || units != std::floor(units) || scene.QuarterTurn < 0
            || scene.QuarterTurn > 3) {
            if (badState++ < 5)
                std::fprintf(stderr, "tick %lld: Angle %g, QuarterTurn %d\n", n, double(scene.Angle),
                             scene.QuarterTurn);
        }
        if (n % CheckEvery == 0) {
            ++checkedFrames;
            // Tick 997 is compared with frame 37 and tick 1994 with frame 74; as 997 and 80 share
            // no factor, 80 checks in a row reach every frame.
            const auto &want = expected[std::size_t(n % 80)];
            const auto &have = picture.bitmap().pixels();
            bool same = have.size() == want.size();
            for (std::size_t i = 0; same && i < have.size(); ++i)
                same = toQRgb(have[i]) == want[i];
            // Only the first five differences are printed, but all are counted.
            if (!same && badFrames++ < 5)
                std::fprintf(stderr, "tick %lld: the frame differs from the frame tool's frame %lld\n", n, n % 80);
        }
        if (n == 1000)
            residentAfter1000 = residentKiB();
    }
    const long residentEnd = residentKiB();
    const long growth = residentEnd - residentAfter1000;
    std::printf("ticks: %lld; out-of-range states: %lld; frames checked: %lld, differing: %lld\n", total, badState,
                checkedFrames, badFrames);
    std::printf("resident memory: %ld KiB after 1,000 ticks, %ld KiB at the end (%+ld KiB)\n", residentAfter1000,
                residentEnd, growth);
    // A fall of more than 1024 KiB fails the run just as a rise does.
    const bool ok = badState == 0 && badFrames == 0 && std::labs(growth) <= 1024;
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
