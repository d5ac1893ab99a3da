// The tests' view of the reference side: what its window system recorded is what the screen
// shows.
#include "Recorder.h"
#include "Side.h"

#include "platform/Application.h"
#include "platform/headless/Headless.h"

#include <algorithm>
#include <cmath>

namespace side {

const char *name()
{
    return "headless";
}

void start()
{
    Application->Initialize();
}

void finish()
{
}

double now()
{
    return recorder::now();
}

void wait(double milliseconds)
{
    recorder::advance(milliseconds);
}

// Advancing by whole milliseconds rounds a fractional limit up: 2.5 allows three steps. With a
// limit of 0 the clock stays put and `done` alone decides.
bool waitFor(const std::function<bool()> &done, double milliseconds)
{
    // The clock moves a millisecond at a time, so that the wait ends when `done` first holds.
    for (double waited = 0; !done() && waited < milliseconds; ++waited)
        recorder::advance(1);
    // Asked once more, so a condition that comes true on the very last step still counts.
    return done();
}

void busy(double milliseconds)
{
    recorder::busy(milliseconds);
}

void settle()
{
    headless::processEvents();
}

void press(TButton &button)
{
    recorder::press(headless::widgetOf(button));
}

void queuePress(TButton &button)
{
    recorder::queuePress(headless::widgetOf(button));
}

ButtonSeen seen(const TButton &button)
{
    const recorder::Widget &n = recorder::widget(headless::widgetOf(button));
    return {n.text, n.enabled, n.bounds};
}

PictureSeen seen(TImage &image)
{
    // Pending repaints must run before the record is read, or the pixels could be those of an
    // earlier frame.
    headless::processEvents();
    const recorder::Widget &n = recorder::widget(headless::widgetOf(image));
    PictureSeen s{n.bounds, {}};
    const int w = n.bounds.right - n.bounds.left;
    const int h = n.bounds.bottom - n.bounds.top;
    // What the form shows where the picture has no pixel: its own colour.
    const TColor form = ColorToRGB(static_cast<const TForm *>(image.Owner())->Color());
    // Bounds without width or height leave `pixels` empty; a picture larger than its bounds is
    // cropped to them.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < n.shownWidth && y < n.shownHeight) {
                // Rows are `shownWidth` apart, not `w`: with a picture 4 wide in a control 6 wide,
                // pixel (1, 2) is at 2 * 4 + 1 = 9.
                const std::uint32_t p = n.shown[std::size_t(y) * std::size_t(n.shownWidth) + std::size_t(x)];
                // Red is in the high byte here but in the low one of a TColor: 0x336699 becomes
                // $00996633.
                s.pixels.push_back(rgbColor(std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)));
            } else {
                s.pixels.push_back(form);
            }
        }
    return s;
}

AccessibleSeen seenAccessible(TImage &image)
{
    const recorder::Widget &n = recorder::widget(headless::widgetOf(image));
    return {"image", n.name, n.description, n.nameChanges, n.descriptionChanges};
}

FormSeen seen(TForm &form)
{
    const recorder::Window &n = recorder::window(headless::windowOf(form));
    const Rect &a = recorder::WorkArea;
    // Halving as a double keeps the half pixel: a width of 301 at x = 0 has its centre at 150.5.
    const double dx = (n.position.x + n.width / 2.0) - (a.left + a.right) / 2.0;
    const double dy = (n.position.y + n.height / 2.0) - (a.top + a.bottom) / 2.0;
    return {n.caption, n.shown, n.width, n.height, std::max(std::abs(dx), std::abs(dy))};
}

ErrorBoxSeen catchErrorBox(const std::function<void()> &action)
{
    // Held by reference, so that the size compared after `action` includes boxes it added.
    const auto &boxes = recorder::errorBoxes();
    const std::size_t before = boxes.size();
    action();
    if (boxes.size() == before)
        return {};
    // If `action` opened several boxes, the last one is reported.
    const recorder::ErrorBox &b = boxes.back();
    return {true, true, b.title, b.text, b.icon == "error", b.buttons};
}

void setButtonFace(TColor colour)
{
    // NoColour has its top byte set, so it differs from every $00BBGGRR colour, black included.
    recorder::setButtonFace(colour == NoColour ? recorder::DefaultButtonFace : colour);
}

PaintsSeen paints(TImage &image)
{
    const recorder::Widget &n = recorder::widget(headless::widgetOf(image));
    return {n.repaintRequests, n.paints};
}

std::string cannotObserve(Rule)
{
    return {};
}

} // namespace side
