// The tests' view of the reference side: what it recorded is what the screen shows.
#include "platform/headless/Headless.h"
#include "Side.h"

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
    return headless::now();
}

void wait(double milliseconds)
{
    headless::advance(milliseconds);
}

bool waitFor(const std::function<bool()> &done, double milliseconds)
{
    // The clock moves a millisecond at a time, so that the wait ends when `done` first holds.
    for (double waited = 0; !done() && waited < milliseconds; ++waited)
        headless::advance(1);
    return done();
}

void busy(double milliseconds)
{
    headless::busy(milliseconds);
}

void settle()
{
    headless::processEvents();
}

void press(TButton &button)
{
    headless::press(button);
}

void queuePress(TButton &button)
{
    headless::queuePress(button);
}

ButtonSeen seen(const TButton &button)
{
    const TButton::Native &n = button.native();
    return {n.caption, n.enabled, n.bounds};
}

PictureSeen seen(TImage &image)
{
    headless::processEvents();
    const TImage::Native &n = image.native();
    PictureSeen s{n.bounds, {}};
    const int w = n.bounds.right - n.bounds.left;
    const int h = n.bounds.bottom - n.bounds.top;
    // What the form shows where the picture has no pixel: its own colour.
    const TColor form = ColorToRGB(static_cast<const TForm *>(image.Owner())->Color());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < n.shownWidth && y < n.shownHeight) {
                const std::uint32_t p = n.shown[std::size_t(y) * std::size_t(n.shownWidth) + std::size_t(x)];
                s.pixels.push_back(rgbColor(std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)));
            } else {
                s.pixels.push_back(form);
            }
        }
    return s;
}

AccessibleSeen seenAccessible(TImage &image)
{
    const TImage::Native &n = image.native();
    return {"image", n.name, n.description, n.nameChanges, n.descriptionChanges};
}

FormSeen seen(TForm &form)
{
    const TForm::Native &n = form.native();
    const Rect &a = headless::WorkArea;
    const double dx = (n.position.x + n.clientWidth / 2.0) - (a.left + a.right) / 2.0;
    const double dy = (n.position.y + n.clientHeight / 2.0) - (a.top + a.bottom) / 2.0;
    return {n.caption, n.visible, n.clientWidth, n.clientHeight, std::max(std::abs(dx), std::abs(dy))};
}

ErrorBoxSeen catchErrorBox(const std::function<void()> &action)
{
    auto &boxes = headless::errorBoxes();
    const std::size_t before = boxes.size();
    action();
    if (boxes.size() == before)
        return {};
    const headless::ErrorBox &b = boxes.back();
    return {true, true, b.title, b.text, b.icon == "error", b.buttons};
}

void setButtonFace(TColor colour)
{
    headless::setButtonFace(colour == NoColour ? headless::DefaultButtonFace : colour);
}

std::string cannotObserve(Rule)
{
    return {};
}

} // namespace side
