// The reference side's event loop and clock: what the tests move, and what they read.
#include "Headless.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace headless {

namespace {

double clock = 0;

// Paints a picture that asked for it, as a window system does when the loop is idle.
void paint(TImage::Native &n)
{
    if (!n.repaintPending)
        return;
    n.repaintPending = false;
    const ScreenPixels shown = n.image.screenPixels(PixelOrder::Argb);
    n.shownWidth = shown.width;
    n.shownHeight = shown.height;
    n.shown.assign(shown.pixels, shown.pixels + std::size_t(shown.width) * std::size_t(shown.height));
}

// Handles the queued presses, then paints, as a loop that falls idle does.
void handleQueued()
{
    auto &presses = queuedPresses();
    while (!presses.empty()) {
        TButton::Native *button = presses.front();
        presses.erase(presses.begin());
        button->button.clicked();
    }
    // A copy: painting may not change the list, but a handler above may have.
    for (TImage::Native *picture : std::vector<TImage::Native *>(pictures()))
        paint(*picture);
}

} // namespace

std::vector<TTimer::Native *> &runningTimers()
{
    static std::vector<TTimer::Native *> timers;
    return timers;
}

std::vector<TImage::Native *> &pictures()
{
    static std::vector<TImage::Native *> all;
    return all;
}

std::vector<TButton::Native *> &queuedPresses()
{
    static std::vector<TButton::Native *> presses;
    return presses;
}

double now()
{
    return clock;
}

void busy(double milliseconds)
{
    clock += milliseconds;
}

void advance(double milliseconds)
{
    const double until = clock + milliseconds;
    for (;;) {
        handleQueued();
        auto &timers = runningTimers();
        auto next = std::min_element(timers.begin(), timers.end(),
                                     [](const TTimer::Native *a, const TTimer::Native *b) { return a->due < b->due; });
        if (next == timers.end() || (*next)->due > until)
            break;
        TTimer::Native &n = **next;
        if (n.due < clock) {
            // Late: the ticks missed while the loop was busy come as one, now, and the next
            // keeps the old phase.
            n.due += std::floor((clock - n.due) / n.period) * n.period + n.period;
        } else {
            clock = n.due;
            n.due += n.period;
        }
        n.timer.deliverTickNow(); // may stop this timer or others
    }
    clock = until;
    handleQueued();
}

void press(TButton &button)
{
    // A greyed widget takes no input.
    if (button.native().enabled)
        button.clicked();
}

void queuePress(TButton &button)
{
    queuedPresses().push_back(&button.native());
}

std::vector<ErrorBox> &errorBoxes()
{
    static std::vector<ErrorBox> boxes;
    return boxes;
}

} // namespace headless
