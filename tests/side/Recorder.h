// The window system under the reference side (platform/headless/WindowSystem.h) as the tests
// provide it: it keeps what the side tells it, for the tests to read, and runs on a clock
// that moves only when a test moves it.
#pragma once

#include "platform/headless/WindowSystem.h"

#include <string>
#include <vector>

namespace recorder {

using headless::Handle;

struct Window {
    std::string caption;
    Point position; // the client area's top-left corner on the screen
    int width = 0;
    int height = 0;
    bool shown = false;
};
const Window &window(Handle handle);

struct Widget {
    Handle window = 0;
    Rect bounds{};
    // A button's.
    std::string text;
    bool enabled = true;
    // A picture's: what the screen shows, the last pixels painted ($FFRRGGBB); how often it
    // was asked to repaint and how often it painted; what assistive technology was told, and
    // how often each text was announced as changed.
    int shownWidth = 0;
    int shownHeight = 0;
    std::vector<std::uint32_t> shown;
    long repaintRequests = 0;
    long paints = 0;
    std::string name;
    std::string description;
    int nameChanges = 0;
    int descriptionChanges = 0;
};
const Widget &widget(Handle handle);

// The screen's work area, on which a form with poScreenCenter is centred.
constexpr Rect WorkArea{0, 0, 1280, 1024};
// The desktop's button face: the light grey of most schemes until a test chooses another.
constexpr TColor DefaultButtonFace = rgbColor(0xF0, 0xF0, 0xF0);
void setButtonFace(TColor colour);

// The clock, in milliseconds since the process started.
double now();
// The event loop is idle for `milliseconds`: every tick comes when it falls due, and what
// is queued (presses, repaints) is handled first.
void advance(double milliseconds);
// The event loop is busy for `milliseconds`: nothing is handled meanwhile, and the ticks
// that fall due are not stored up (one late tick comes when the loop is next free).
void busy(double milliseconds);

// The user presses the button: it reacts only when it is not greyed.
void press(Handle button);
// A press that the window system has queued; it is handled when the loop next runs.
void queuePress(Handle button);

// An error box as the user saw it; the box is closed with its only button at once.
struct ErrorBox {
    std::string title;
    std::string text;
    std::string icon; // "error"
    std::vector<std::string> buttons;
};
const std::vector<ErrorBox> &errorBoxes();

} // namespace recorder
