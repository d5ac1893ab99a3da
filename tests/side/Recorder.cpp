// The tests' window system under the reference side: windows, widgets and timers as records,
// an event loop that runs when a test lets it, and a clock that moves when a test moves it.
#include "Recorder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

struct WidgetEntry {
    recorder::Widget seen;
    std::function<void()> pressed; // a button's
    std::function<ScreenPixels()> paint; // a picture's
    bool paintPending = false;
};

struct TimerEntry {
    double period; // milliseconds
    double due; // the next tick's time on the clock
    std::function<void()> tick;
};

double clock = 0;
headless::Handle lastHandle = 0;
TColor face = recorder::DefaultButtonFace;
std::map<headless::Handle, recorder::Window> windows;
std::map<headless::Handle, WidgetEntry> widgets;
std::map<headless::Handle, TimerEntry> timers;
std::vector<headless::Handle> queuedPresses;
std::vector<recorder::ErrorBox> boxes;

template<typename Map> auto &entry(Map &map, headless::Handle handle)
{
    const auto found = map.find(handle);
    if (found == map.end())
        throw std::logic_error("the window system has no handle " + std::to_string(handle));
    return found->second;
}

// Paints a picture that asked for it, as a window system does when the loop is idle.
void paint(WidgetEntry &w)
{
    if (!w.paintPending)
        return;
    w.paintPending = false;
    ++w.seen.paints;
    const ScreenPixels shown = w.paint();
    w.seen.shownWidth = shown.width;
    w.seen.shownHeight = shown.height;
    w.seen.shown.assign(shown.pixels, shown.pixels + std::size_t(shown.width) * std::size_t(shown.height));
}

// Handles the queued presses, then paints, as a loop that falls idle does.
void handleQueued()
{
    while (!queuedPresses.empty()) {
        const headless::Handle button = queuedPresses.front();
        queuedPresses.erase(queuedPresses.begin());
        // Taken as it is now: a widget greyed since the press was queued takes it no more.
        WidgetEntry &w = entry(widgets, button);
        if (w.seen.enabled)
            w.pressed();
    }
    // A handler above may have destroyed a picture; painting destroys none. Only what is
    // shown is painted: a picture in a hidden window keeps its request until it shows.
    for (auto &[handle, w] : widgets) {
        const auto window = windows.find(w.seen.window);
        if (window != windows.end() && window->second.shown)
            paint(w);
    }
}

} // namespace

namespace headless {

Handle createWindow(const std::string &caption, Point position, int width, int height)
{
    windows[++lastHandle] = {caption, position, width, height, false};
    return lastHandle;
}

void resizeWindow(Handle window, int width, int height)
{
    recorder::Window &w = entry(windows, window);
    w.width = width;
    w.height = height;
}

void moveWindow(Handle window, Point position)
{
    entry(windows, window).position = position;
}

void showWindow(Handle window, bool shown)
{
    entry(windows, window).shown = shown;
}

bool windowShown(Handle window)
{
    return entry(windows, window).shown;
}

Rect workArea()
{
    return recorder::WorkArea;
}

Handle createButton(Handle window, std::function<void()> pressed)
{
    widgets[++lastHandle] = {{.window = window}, std::move(pressed), {}};
    return lastHandle;
}

void setText(Handle button, const std::string &text)
{
    entry(widgets, button).seen.text = text;
}

void setEnabled(Handle button, bool enabled)
{
    entry(widgets, button).seen.enabled = enabled;
}

Handle createPicture(Handle window, std::function<ScreenPixels()> paint)
{
    widgets[++lastHandle] = {{.window = window}, {}, std::move(paint)};
    return lastHandle;
}

void invalidate(Handle picture)
{
    WidgetEntry &w = entry(widgets, picture);
    w.paintPending = true;
    ++w.seen.repaintRequests;
}

void setAccessibleTexts(Handle picture, const std::string &name, const std::string &description, bool nameChanged,
                        bool descriptionChanged)
{
    recorder::Widget &w = entry(widgets, picture).seen;
    w.name = name;
    w.description = description;
    w.nameChanges += nameChanged;
    w.descriptionChanges += descriptionChanged;
}

void placeWidget(Handle widget, Rect bounds)
{
    entry(widgets, widget).seen.bounds = bounds;
}

Handle startTimer(std::uint32_t milliseconds, std::function<void()> tick)
{
    // The first tick one full period from now.
    timers[++lastHandle] = {double(milliseconds), clock + milliseconds, std::move(tick)};
    return lastHandle;
}

void destroy(Handle handle)
{
    if (windows.erase(handle))
        std::erase_if(widgets, [handle](const auto &w) { return w.second.seen.window == handle; });
    widgets.erase(handle);
    timers.erase(handle);
    // A press queued for a widget that is gone goes nowhere.
    std::erase_if(queuedPresses, [](Handle button) { return !widgets.contains(button); });
}

TColor buttonFace()
{
    return face;
}

void showErrorBox(const std::string &title, const std::string &text)
{
    boxes.push_back({title, text, "error", {"OK"}});
}

void processEvents()
{
    recorder::advance(0);
}

} // namespace headless

namespace recorder {

const Window &window(Handle handle)
{
    return entry(windows, handle);
}

const Widget &widget(Handle handle)
{
    return entry(widgets, handle).seen;
}

void setButtonFace(TColor colour)
{
    face = colour;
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
        auto next = std::min_element(timers.begin(), timers.end(),
                                     [](const auto &a, const auto &b) { return a.second.due < b.second.due; });
        if (next == timers.end() || next->second.due > until)
            break;
        TimerEntry &t = next->second;
        if (t.due < clock) {
            // Late: the ticks missed while the loop was busy come as one, now, and the next
            // keeps the old phase.
            t.due += std::floor((clock - t.due) / t.period) * t.period + t.period;
        } else {
            clock = t.due;
            t.due += t.period;
        }
        // A copy: the tick may stop this timer or others.
        const std::function<void()> tick = t.tick;
        tick();
    }
    clock = std::max(clock, until); // a handler that kept the loop busy moved it on already
    handleQueued();
}

void press(Handle button)
{
    // A greyed widget takes no input.
    WidgetEntry &w = entry(widgets, button);
    if (w.seen.enabled)
        w.pressed();
}

void queuePress(Handle button)
{
    queuedPresses.push_back(button);
}

const std::vector<ErrorBox> &errorBoxes()
{
    return boxes;
}

} // namespace recorder
