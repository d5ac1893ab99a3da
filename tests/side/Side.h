// What the tests need of a side of the platform layer: to act as the user does, through the
// platform's own input, and to read back what the user and a screen reader get, through the
// platform's own means. One file a side implements it, tests/side/<side>.cpp (headless.cpp,
// qt.cpp, win32.cpp, web.cpp), with the native window and widgets that its side's own header
// gives (platform/qt/QtNative.h and its like); the contract's suite and the main window's
// tests are written once against it.
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Timer.h"

#include <functional>
#include <string>
#include <vector>

namespace side {

// The side's name, as the tests' names carry it: "headless", "qt", "win32", "web".
const char *name();

// Readies the toolkit, once, before the first test; and ends it after the last.
void start();
void finish();

// The side's monotonic clock, in milliseconds.
double now();
// Lets the event loop run for `milliseconds`: ticks, presses and repaints are handled.
void wait(double milliseconds);
// Lets the event loop run until `done` holds, at most `milliseconds`; returns `done()`.
bool waitFor(const std::function<bool()> &done, double milliseconds);
// Keeps the event loop busy for `milliseconds`, handling nothing.
void busy(double milliseconds);
// Handles what is queued now (presses, repaints), as a loop that falls idle does, and returns
// once the screen shows it. A toolkit that draws on a frame clock (a browser, GTK) paints in
// its next frame: settle() then waits for that frame while a repaint is pending, and returns
// at once when none is, as a frame long wait on every call would make the tests that settle
// thousands of times (the model-based one) outlast their limits.
void settle();

// The user presses the button with the mouse, through the platform's input.
void press(TButton &button);
// A press that the platform has queued (the user pressed while the program was busy); it is
// handled when the loop next runs.
void queuePress(TButton &button);

// A button as the screen shows it.
struct ButtonSeen {
    std::string caption;
    bool enabled = false;
    Rect bounds; // client pixels at 96 dots per inch
};
ButtonSeen seen(const TButton &button);

// The picture control as the screen shows it, after the loop has run: its bounds, and the
// pixels inside them, $00BBGGRR, row by row.
struct PictureSeen {
    Rect bounds;
    std::vector<TColor> pixels;
};
PictureSeen seen(TImage &image);

// The picture as assistive technology reads it, and how many times it was told that the
// name and the description changed.
struct AccessibleSeen {
    std::string role; // "image"
    std::string name;
    std::string description;
    int nameChanges = 0;
    int descriptionChanges = 0;
};
AccessibleSeen seenAccessible(TImage &image);

// How often the side asked its window system to repaint the picture, and how often the
// picture was painted, since the test first asked. One of each per frame shown, however
// often a frame changes the bitmap.
struct PaintsSeen {
    long asked = 0; // where the side cannot count them (Rule::RepaintRequests), 0
    long painted = 0;
};
PaintsSeen paints(TImage &image);

// The form as the screen shows it.
struct FormSeen {
    std::string caption;
    bool visible = false;
    int clientWidth = 0; // at 96 dots per inch
    int clientHeight = 0;
    // How far the window's frame is from the centre of its screen's work area, in pixels;
    // the larger of the two axes.
    double offCentre = 0;
};
FormSeen seen(TForm &form);

// An error box as the user saw it.
struct ErrorBoxSeen {
    bool shown = false;
    bool modal = false;
    std::string title;
    std::string text;
    bool errorIcon = false;
    std::vector<std::string> buttons;
};
// Runs `action`; if it opens the error box, records what the box shows and closes it with
// its button, as the user would.
ErrorBoxSeen catchErrorBox(const std::function<void()> &action);

// Sets the desktop's button face to `colour`, as a user's colour scheme would, or back to
// the side's own scheme with NoColour.
constexpr TColor NoColour = 0xFF000000u;
void setButtonFace(TColor colour);

// Where a side cannot observe a rule, the reason, said once here; empty where it can.
enum class Rule { ClickThroughInput, QueuedPress, AccessibleEvents, Centring, RepaintRequests };
std::string cannotObserve(Rule rule);

} // namespace side
