// The reference side of the platform layer: every member of the contract, with no window
// system under it. It records what a side is told (bounds, captions, greying, repaints,
// accessible texts, error boxes) and runs on a clock that only moves when a test moves it,
// so that the program's own logic and the contract's shared rules can be tested anywhere.
//
// It is also the side to copy when starting a new one. A side provides, in files named
// after the contract's headers:
//   Forms.cpp        TForm::createNative, NativeDeleter, nativeClientSizeChanged,
//                    nativeShow, nativeClose, Visible
//   Controls.cpp     TButton::createNative, NativeDeleter, nativeBoundsChanged,
//                    nativeCaptionChanged, nativeEnabledChanged;
//                    TImage::createNative, NativeDeleter, nativeBoundsChanged,
//                    nativeRepaint, nativeAccessibleTextChanged
//   Timer.cpp        TTimer::createNative, NativeDeleter, startSystemTimer, stopSystemTimer
//   Application.cpp  TApplication::Initialize, SetIcon, runLoop, finish, ShowException;
//                    programPath, lowerCase
//   SystemColors.cpp systemColor
// and, in the core, decimalSeparator (RegionalSettings.h; the C library's serves here).
// Each of them says in one line, beside its declaration in the contract's headers, what it
// must do; the shared part (platform/*.cpp) does the rest. This side defines its Native
// parts here, in the open, so that tests can read what it was told.
#pragma once

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Timer.h"

#include <cstdint>
#include <string>
#include <vector>

struct TForm::Native {
    std::string caption{};
    int clientWidth = 0;
    int clientHeight = 0;
    Point position{}; // the client area's top-left corner on the screen
    bool visible = false;
    int shows = 0;
};

struct TButton::Native {
    TButton &button;
    Rect bounds{};
    std::string caption{};
    bool enabled = true;
};

struct TImage::Native {
    TImage &image;
    Rect bounds{};
    bool repaintPending = false;
    int repaintRequests = 0;
    // What the screen shows: the last pixels painted, $FFRRGGBB.
    int shownWidth = 0;
    int shownHeight = 0;
    std::vector<std::uint32_t> shown{};
    // What assistive technology was told, and how often each text was announced as changed.
    std::string name{};
    std::string description{};
    int nameChanges = 0;
    int descriptionChanges = 0;
};

struct TTimer::Native {
    TTimer &timer;
    bool running = false;
    double period = 0; // milliseconds
    double due = 0; // the next tick's time on the clock
};

namespace headless {

// The screen's work area, on which a form with poScreenCenter is centred.
constexpr Rect WorkArea{0, 0, 1280, 1024};

// The desktop's button face: the light grey of most schemes until a test chooses another.
constexpr TColor DefaultButtonFace = rgbColor(0xF0, 0xF0, 0xF0);
void setButtonFace(TColor colour);

// The clock, in milliseconds since the process started; it moves only through these.
double now();
// The event loop is idle for `milliseconds`: every tick comes when it falls due, and what
// is queued (presses, repaints) is handled first.
void advance(double milliseconds);
// The event loop is busy for `milliseconds`: nothing is handled meanwhile, and the ticks
// that fall due are not stored up (one late tick comes when the loop is next free).
void busy(double milliseconds);
// Handles what is queued, without moving the clock.
inline void processEvents()
{
    advance(0);
}

// The user presses the button: it reacts only when it is not greyed.
void press(TButton &button);
// A press that the window system has queued; it is handled when the loop next runs.
void queuePress(TButton &button);

// An error box as the user saw it; the box is closed with its only button at once.
struct ErrorBox {
    std::string title;
    std::string text;
    std::string icon; // "error"
    std::vector<std::string> buttons;
};
std::vector<ErrorBox> &errorBoxes();

// What the loop runs over: the side's parts enter while they exist.
std::vector<TTimer::Native *> &runningTimers();
std::vector<TImage::Native *> &pictures();
std::vector<TButton::Native *> &queuedPresses();

} // namespace headless
