// The contract of the platform layer, one suite for every side: the timer, the buttons, the
// picture control, its accessible texts, the form and the error display, each rule tested
// through the public classes and read back through the side's own means (tests/side/).
// Built once for each side; a rule that a side cannot observe is skipped there, by name.
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Forms.h"
#include "platform/Screen.h"
#include "platform/Timer.h"
#include "side/Side.h"
#include "side/TestTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

#define SKIP_WHERE_UNSEEN(rule)                                                                                        \
    if (const std::string why = side::cannotObserve(rule); !why.empty())                                               \
    GTEST_SKIP() << side::name() << " cannot observe this: " << why

constexpr TColor FormColour = rgbColor(0xC0, 0xC8, 0xD0);

TFormDescription plainForm(TPosition position = poDesigned)
{
    TFormDescription d;
    d.Caption = "Prüfung";
    d.Position = position;
    d.ClientWidth = 120;
    d.ClientHeight = 90;
    d.Color = FormColour; // a colour of its own, not a system colour
    d.FontName = "MS Sans Serif";
    return d;
}

// A form, shown, for the test's controls.
class OnAForm : public ::testing::Test {
protected:
    std::unique_ptr<TForm> form = std::make_unique<TForm>(plainForm());
    void SetUp() override
    {
        form->Show();
        side::settle();
    }
};

// ---- Timer ----

struct IntervalCase {
    const char *name;
    std::vector<std::uint32_t> settings;
    int starts;
    int stops;
    bool running;
};

class IntervalRule : public ::testing::TestWithParam<IntervalCase> { };

TEST_P(IntervalRule, StartsStopsOrLeavesTheSystemTimer)
{
    const IntervalCase &c = GetParam();
    TestTimer timer;
    for (std::uint32_t interval : c.settings)
        timer.SetInterval(interval);
    EXPECT_EQ(timer.starts, c.starts);
    EXPECT_EQ(timer.stops, c.stops);
    EXPECT_EQ(timer.isRunning(), c.running);
    EXPECT_EQ(timer.Interval(), c.settings.back());
}

INSTANTIATE_TEST_SUITE_P(Settings, IntervalRule,
                         ::testing::Values(IntervalCase{"ZeroStartsNothing", {0}, 0, 0, false},
                                           IntervalCase{"APeriodStarts", {20}, 1, 0, true},
                                           IntervalCase{"TheSameValueDoesNothing", {20, 20, 20}, 1, 0, true},
                                           IntervalCase{"AnotherValueStartsAfresh", {20, 30}, 2, 1, true},
                                           IntervalCase{"ZeroStops", {20, 0}, 1, 1, false},
                                           IntervalCase{"ZeroTwiceStopsOnce", {20, 0, 0}, 1, 1, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TimerRule, ARefusedTimerLeavesNoPeriodAndKeepsTheValue)
{
    TestTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](TObject *) { ++ticks; };
    timer.exhausted = true;
    try {
        timer.SetInterval(20);
        ADD_FAILURE() << "expected an error";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "Nicht genügend Timer verfügbar");
    }
    EXPECT_EQ(timer.Interval(), 20u);
    EXPECT_FALSE(timer.isRunning());
    side::wait(100);
    EXPECT_EQ(ticks, 0) << "no ticks without a system timer";
    timer.exhausted = false;
    timer.SetInterval(20);
    EXPECT_FALSE(timer.isRunning()) << "the value it already has does nothing, even after a refusal";
    // A value without a running period is the one state in which zero is not the value it
    // already has: zero must neither start a system timer nor stop one that is not there.
    timer.SetInterval(0);
    EXPECT_EQ(timer.starts, 0) << "zero started a system timer";
    EXPECT_EQ(timer.stops, 0) << "zero stopped a system timer that was not running";
    timer.SetInterval(20);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_TRUE(side::waitFor([&] { return ticks > 0; }, 5000)) << "a timer once refused ticks when granted";
}

// Ticks with the time they came, on the side's clock.
struct TickLog {
    TTimer timer;
    std::vector<double> at;
    TickLog()
    {
        timer.OnTimer = [this](TObject *) { at.push_back(side::now()); };
    }
};

TEST(TimerRule, TheFirstTickComesOnePeriodAfterStarting)
{
    constexpr double Period = 100;
    TickLog log;
    const double started = side::now();
    log.timer.SetInterval(std::uint32_t(Period));
    ASSERT_TRUE(side::waitFor([&] { return !log.at.empty(); }, 5000));
    // A tick may come late on a busy machine, never early; a browser counts whole
    // milliseconds and may run a timer a little early, which the side makes up for.
    EXPECT_GE(log.at.front() - started, Period - 2) << "the first tick came before one full period";
    log.timer.SetInterval(0);
}

TEST(TimerRule, TicksThatFallDueWhileTheLoopIsBusyAreNotStoredUp)
{
    constexpr double Period = 200;
    TickLog log;
    const double started = side::now();
    log.timer.SetInterval(std::uint32_t(Period));
    // Busy from the start until half-way between the fifth and sixth tick: five fall due.
    side::busy(started + 5.5 * Period - side::now());
    ASSERT_TRUE(side::waitFor([&] { return !log.at.empty(); }, 5000));
    side::wait(2.5 * Period);
    log.timer.SetInterval(0);
    ASSERT_GE(log.at.size(), 2u);
    // Stored up, the five would come back to back; kept to the old phase, each tick after the
    // late one comes at the first whole period after the tick before it. How late the late
    // one is depends on the machine's load, so the gap may be anything down to nothing: the
    // phase is what is checked, with the browsers' millisecond of slack either side.
    constexpr double Slack = 2;
    for (std::size_t i = 1; i < log.at.size(); ++i) {
        const double periodsBefore = std::floor((log.at[i - 1] - started + Slack) / Period);
        const double nextDue = started + (periodsBefore + 1) * Period;
        EXPECT_GE(log.at[i], nextDue - Slack) << "tick " << i << " came " << nextDue - log.at[i]
                                              << " ms before the whole period after tick " << i - 1 << ": stored up";
    }
    EXPECT_LE(log.at.size(), 4u);
}

// The ticks keep the phase of the start: each comes in a period of its own, no earlier than
// whole periods after the start, and close after it; and when a handler holds the loop up
// past the next tick's moment, that tick comes once the loop is free and the ones after it
// back on the old phase. A timer that starts each period afresh when a tick is handled (as
// GLib's timeouts do, and Qt's after a tick more than a period late) brings them all the
// busy spell's overrun late from then on, and one that drifts gathers its drift. How late a
// tick may be is a bound measured on a busy machine, for the median of the ticks, which one
// tick that the machine held up cannot move.
TEST(TimerRule, TicksKeepThePhaseOfTheStartAndComeBackToItAfterABusyHandler)
{
    constexpr double Period = 50;
    // This tick's handler keeps the loop busy 2.5 periods: the next tick falls due meanwhile,
    // and comes more than a period late (Qt's own timers start afresh after such a tick).
    constexpr std::size_t HeldUp = 8;
    constexpr std::size_t Ticks = 18;
    constexpr double Slack = 2; // a browser counts whole milliseconds
    // Half of how late a timer that starts afresh would be, and well above what the ticks of
    // every side came late by with every core of the machine busy (under 3 ms in Wine).
    constexpr double Bound = 12;
    TTimer timer;
    std::vector<double> at;
    timer.OnTimer = [&](TObject *) {
        at.push_back(side::now());
        if (at.size() == HeldUp)
            side::busy(2.5 * Period);
        if (at.size() == Ticks)
            timer.SetInterval(0);
    };
    const double started = side::now();
    timer.SetInterval(std::uint32_t(Period));
    ASSERT_TRUE(side::waitFor([&] { return at.size() == Ticks; }, 40 * Ticks * Period));
    // Which period each tick came in, and how late in it.
    std::vector<double> periods, late, lateBefore, lateAfter;
    std::string ticks;
    for (std::size_t i = 0; i < at.size(); ++i) {
        periods.push_back(std::floor((at[i] - started + Slack) / Period));
        late.push_back(at[i] - started - periods[i] * Period);
        ticks += " " + std::to_string(at[i] - started);
        if (i + 1 < HeldUp)
            lateBefore.push_back(late[i]);
        else if (i > HeldUp) // the one after the busy handler comes once the loop is free
            lateAfter.push_back(late[i]);
    }
    SCOPED_TRACE("the ticks came at (ms after the start):" + ticks);
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_GE(periods[i], double(i + 1)) << "tick " << i << " came before " << i + 1 << " whole periods";
        if (i > 0) {
            EXPECT_GT(periods[i], periods[i - 1]) << "ticks " << i - 1 << " and " << i << " came in one period";
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    EXPECT_LE(median(lateBefore), Bound) << "the ticks did not keep the phase of the start";
    EXPECT_LE(median(lateAfter), Bound) << "after the busy handler the ticks did not come back to the old phase";
}

TEST(TimerRule, NoTickComesAfterTheIntervalIsZero)
{
    TickLog log;
    log.timer.SetInterval(20);
    ASSERT_TRUE(side::waitFor([&] { return !log.at.empty(); }, 5000));
    log.timer.SetInterval(0);
    const std::size_t stoppedAt = log.at.size();
    side::busy(60); // a tick falls due meanwhile; stopped, it must not come
    side::wait(100);
    EXPECT_EQ(log.at.size(), stoppedAt);
}

// ---- Buttons ----

class Buttons : public OnAForm { };

TEST_F(Buttons, ShowTheirCaptionGreyingAndPlace)
{
    auto *button = new TButton(form.get());
    for (const char *caption : {"Start", "Stop", "Halt", "Ansicht", "Übung – ä ö ß"}) {
        button->SetCaption(caption);
        side::settle();
        EXPECT_EQ(side::seen(*button).caption, caption);
    }
    button->SetBounds(12, 34, 75, 25);
    EXPECT_EQ(side::seen(*button).bounds, (Rect{12, 34, 87, 59}));
    EXPECT_TRUE(side::seen(*button).enabled);
    button->SetEnabled(false);
    side::settle();
    EXPECT_FALSE(side::seen(*button).enabled);
    button->SetEnabled(true);
    side::settle();
    EXPECT_TRUE(side::seen(*button).enabled);
}

TEST_F(Buttons, APressCallsTheHandlerOnceWithTheButtonAndAGreyedOneNothing)
{
    SKIP_WHERE_UNSEEN(side::Rule::ClickThroughInput);
    auto *button = new TButton(form.get());
    button->SetCaption("Start");
    button->SetBounds(10, 10, 75, 25);
    std::vector<TObject *> senders;
    button->OnClick = [&](TObject *sender) { senders.push_back(sender); };
    side::settle();
    side::press(*button);
    side::settle();
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders.front(), button);
    button->SetEnabled(false);
    side::settle();
    side::press(*button);
    side::settle();
    EXPECT_EQ(senders.size(), 1u) << "a greyed button called its handler";
    // The side's own greying took the press, not only the shared part's check of Enabled.
    EXPECT_EQ(button->pressesReported(), 1) << "the toolkit delivered a press to the greyed button";
}

// The side's own part of the rule, not only the shared part's check of Enabled: the native
// button is greyed before the toolkit handles the press it queued, and the toolkit drops
// that press, so that the side reports none.
TEST_F(Buttons, APressQueuedBeforeTheButtonWasGreyedCallsNothing)
{
    SKIP_WHERE_UNSEEN(side::Rule::QueuedPress);
    auto *button = new TButton(form.get());
    button->SetCaption("Ansicht");
    button->SetBounds(10, 10, 75, 25);
    int clicks = 0;
    button->OnClick = [&](TObject *) { ++clicks; };
    side::settle();
    side::queuePress(*button);
    button->SetEnabled(false);
    EXPECT_FALSE(side::seen(*button).enabled) << "the native button was not greyed at once";
    side::settle();
    side::wait(50);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->pressesReported(), 0) << "the toolkit delivered the press to the greyed button";
    button->SetEnabled(true);
    side::settle();
    side::queuePress(*button);
    side::settle();
    side::wait(50);
    EXPECT_EQ(clicks, 1) << "a queued press on an enabled button is handled";
    EXPECT_EQ(button->pressesReported(), 1);
}

TEST_F(Buttons, AnErrorInTheHandlerGoesToTheErrorDisplayAndTheLoopGoesOn)
{
    SKIP_WHERE_UNSEEN(side::Rule::ClickThroughInput);
    auto *button = new TButton(form.get());
    button->SetCaption("Start");
    button->SetBounds(10, 10, 75, 25);
    int clicks = 0;
    button->OnClick = [&](TObject *) {
        if (++clicks == 1)
            throw Exception("Nicht genügend Timer verfügbar");
    };
    side::settle();
    const side::ErrorBoxSeen box = side::catchErrorBox([&] {
        side::press(*button);
        side::settle();
    });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "Nicht genügend Timer verfügbar.");
    side::press(*button);
    side::settle();
    EXPECT_EQ(clicks, 2) << "the loop went on after the error";
}

// ---- The picture control ----

class PictureControl : public OnAForm {
protected:
    TImage *image = new TImage(form.get());
};

struct SizeCase {
    const char *name;
    int width; // -1: no bitmap at all
    int height;
    Rect bounds;
    // The bitmap is sized before AutoSize is switched on, so the control still has the size
    // it was given (10 x 10), which a bitmap without pixels must leave as it is.
    bool bitmapFirst = false;
};

class AutoSize : public OnAForm, public ::testing::WithParamInterface<SizeCase> { };

TEST_P(AutoSize, TakesTheBitmapsSizeWhenItHasPixels)
{
    const SizeCase &c = GetParam();
    auto *image = new TImage(form.get());
    image->SetBounds(3, 4, 10, 10);
    auto sizeTheBitmap = [&] {
        if (c.width >= 0) {
            Bitmap &b = image->Picture().bitmap();
            b.SetWidth(c.width);
            b.SetHeight(c.height);
        }
    };
    if (c.bitmapFirst)
        sizeTheBitmap();
    image->SetAutoSize(true);
    if (!c.bitmapFirst)
        sizeTheBitmap();
    side::settle();
    EXPECT_EQ(image->BoundsRect(), c.bounds);
    EXPECT_EQ(side::seen(*image).bounds, c.bounds) << "what the screen shows follows";
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, AutoSize,
                         ::testing::Values(SizeCase{"NoBitmapMeasuresNothing", -1, 0, {3, 4, 3, 4}},
                                           SizeCase{"AnEmptyBitmapMeasuresNothing", 0, 0, {3, 4, 3, 4}},
                                           SizeCase{"NoRowsKeepTheSize", 7, 0, {3, 4, 3, 4}},
                                           SizeCase{"PixelsGiveTheSize", 7, 2, {3, 4, 10, 6}},
                                           SizeCase{"TheProgramsPicture", 141, 146, {3, 4, 144, 150}},
                                           SizeCase{"AnEmptyBitmapKeepsTheSizeSet", 0, 0, {3, 4, 13, 14}, true},
                                           SizeCase{"NoRowsKeepTheSizeSet", 7, 0, {3, 4, 13, 14}, true},
                                           SizeCase{"PixelsGiveTheSizeWhenSwitchedOn", 7, 2, {3, 4, 10, 6}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// On a bitmap whose corners differ, only the pixels of the bottom-left pixel's colour are
// left out, and the form's colour shows through them.
TEST_F(PictureControl, LeavesOutExactlyThePixelsOfTheBottomLeftPixelsColour)
{
    image->SetAutoSize(true);
    image->SetBounds(5, 6, 0, 0);
    const TColor key = rgbColor(10, 20, 30);
    const TColor other = rgbColor(200, 100, 50);
    const std::vector<std::vector<TColor>> rows{
        {other, key, other, key},
        {key, other, rgbColor(255, 0, 255), other},
        {key, key, other, rgbColor(0, 255, 255)},
    };
    Bitmap &b = image->Picture().bitmap();
    b.Canvas().Brush.Color = other;
    b.SetWidth(4);
    b.SetHeight(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b.scanline(y)[x] = rows[std::size_t(y)][std::size_t(x)];
    b.notifyChanged();
    for (bool transparent : {false, true, false}) {
        image->SetTransparent(transparent);
        const side::PictureSeen shown = side::seen(*image);
        ASSERT_EQ(shown.bounds, (Rect{5, 6, 9, 9}));
        ASSERT_EQ(shown.pixels.size(), 12u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const TColor c = rows[std::size_t(y)][std::size_t(x)];
                EXPECT_EQ(shown.pixels[std::size_t(y * 4 + x)], transparent && c == key ? FormColour : c)
                    << "pixel " << x << "," << y << (transparent ? " transparent" : " opaque");
            }
    }
}

// What a side copies to the screen, in either of the screens' pixel orders: for pictures of
// every length up to a few runs of the conversion's widest vectors (which take four or eight
// pixels at a time, the rest one by one), each pixel is its own colour in the order asked
// for, red and blue in their places (every colour here has them apart), and with
// transparency the key's pixels are the form's colour.
TEST_F(PictureControl, GoesToTheScreenInEitherPixelOrderForEveryLength)
{
    // Also on a grey form, red and blue alike: there the key's screen colour is the same in
    // both orders, and only the order itself tells what was converted for which.
    TFormDescription greyForm = plainForm();
    greyForm.Color = rgbColor(0x80, 0x80, 0x80);
    TForm grey(greyForm);
    for (TForm *on : {form.get(), &grey}) {
        auto *picture = new TImage(on);
        const TColor formColour = on->Color();
        const TColor key = rgbColor(0x12, 0x34, 0x56);
        auto colourOf = [&](int i) {
            return i % 5 == 0 ? key : rgbColor(std::uint8_t(0x20 + i), std::uint8_t(0x80 + i), std::uint8_t(0xF0 - i));
        };
        auto shownAs = [](TColor c, PixelOrder order) {
            const std::uint32_t red = c & 0xFFu, green = (c >> 8) & 0xFFu, blue = (c >> 16) & 0xFFu;
            return order == PixelOrder::Argb ? 0xFF000000u | red << 16 | green << 8 | blue
                                             : 0xFF000000u | blue << 16 | green << 8 | red;
        };
        Bitmap &b = picture->Picture().bitmap();
        for (const int height : {1, 3})
            for (int width = 1; width <= 19; ++width) {
                b.SetWidth(width);
                b.SetHeight(height);
                const int count = width * height;
                for (int i = 0; i < count; ++i)
                    b.scanline(i / width)[i % width] = colourOf(i);
                // The bottom-left pixel, whose colour is the key.
                b.scanline(height - 1)[0] = key;
                b.notifyChanged();
                for (const bool transparent : {false, true})
                    for (const PixelOrder order : {PixelOrder::Argb, PixelOrder::Abgr}) {
                        picture->SetTransparent(transparent);
                        const ScreenPixels shown = picture->screenPixels(order);
                        ASSERT_EQ(shown.width, width);
                        ASSERT_EQ(shown.height, height);
                        for (int i = 0; i < count; ++i) {
                            const TColor c = b.scanline(i / width)[i % width];
                            ASSERT_EQ(shown.pixels[i], shownAs(transparent && c == key ? formColour : c, order))
                                << "pixel " << i << " of " << width << " x " << height
                                << (order == PixelOrder::Argb ? ", ARGB" : ", ABGR")
                                << (transparent ? ", transparent" : "");
                        }
                    }
            }
    }
}

// A control larger than its bitmap shows the bitmap at its top-left corner and the form's
// colour in the rest of it.
TEST_F(PictureControl, ShowsTheFormsColourWhereItReachesBeyondTheBitmap)
{
    image->SetBounds(2, 3, 6, 5);
    // First a bitmap that fills the control in another colour, shown, so that every pixel
    // beyond the smaller bitmap held something else before: a side that leaves any of them
    // unpainted (the corner right of the bitmap and below it, say) shows the old colour.
    Bitmap &b = image->Picture().bitmap();
    b.Canvas().Brush.Color = rgbColor(255, 0, 0);
    b.SetWidth(6);
    b.SetHeight(5);
    ASSERT_EQ(side::seen(*image).pixels, std::vector<TColor>(30, rgbColor(255, 0, 0)));
    const TColor colour = rgbColor(0, 255, 0);
    b.Canvas().Brush.Color = colour;
    b.Canvas().FillRect(Rect{0, 0, 6, 5});
    b.SetWidth(4);
    b.SetHeight(3);
    const side::PictureSeen shown = side::seen(*image);
    ASSERT_EQ(shown.pixels.size(), 30u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(shown.pixels[std::size_t(y * 6 + x)], x < 4 && y < 3 ? colour : FormColour)
                << "pixel " << x << "," << y;
}

TEST_F(PictureControl, ShowsEveryChangeWithOneRepaint)
{
    image->SetAutoSize(true);
    Bitmap &b = image->Picture().bitmap();
    b.SetWidth(30);
    b.SetHeight(20);
    side::settle();
    side::wait(50);
    const bool countsRequests = side::cannotObserve(side::Rule::RepaintRequests).empty();
    for (int frame = 1; frame <= 3; ++frame) {
        const side::PaintsSeen before = side::paints(*image);
        // A frame changes the bitmap many times over before the loop runs again.
        const TColor colour = rgbColor(std::uint8_t(40 * frame), 0, 0);
        for (int y = 0; y < 20; ++y) {
            b.Canvas().Pen.Color = colour;
            b.Canvas().MoveTo(0, y);
            b.Canvas().LineTo(30, y);
        }
        side::settle();
        ASSERT_TRUE(side::waitFor([&] { return side::paints(*image).painted > before.painted; }, 2000))
            << "frame " << frame;
        side::wait(50);
        const side::PaintsSeen after = side::paints(*image);
        if (countsRequests) {
            EXPECT_EQ(after.asked, before.asked + 1) << "frame " << frame << " asked for more than one repaint";
        }
        EXPECT_EQ(after.painted, before.painted + 1) << "frame " << frame << " was painted more than once";
        const side::PictureSeen shown = side::seen(*image);
        EXPECT_EQ(shown.pixels, std::vector<TColor>(600, colour)) << "frame " << frame;
    }
}

// What the handlers of ticks draw is painted too, never more than once a tick, and the last
// tick's frame is what shows. A picture that a handler changes and then frees in the same
// tick is not painted, and the rest goes on: the web side paints a tick's changes when the
// tick ends, after its handler.
TEST_F(PictureControl, ShowsWhatTicksDrawAndNothingThatATickFreed)
{
    image->SetAutoSize(true);
    Bitmap &b = image->Picture().bitmap();
    b.SetWidth(30);
    b.SetHeight(20);
    auto *freedInATick = new TImage(form.get());
    freedInATick->SetAutoSize(true);
    side::settle();
    side::wait(50);
    const side::PaintsSeen before = side::paints(*image);
    constexpr int Ticks = 3;
    int ticks = 0;
    TTimer timer;
    timer.OnTimer = [&](TObject *) {
        ++ticks;
        b.Canvas().Pen.Color = rgbColor(std::uint8_t(40 * ticks), 0, 0);
        for (int y = 0; y < 20; ++y) {
            b.Canvas().MoveTo(0, y);
            b.Canvas().LineTo(30, y);
        }
        if (freedInATick) {
            Bitmap &other = freedInATick->Picture().bitmap();
            other.SetWidth(4);
            other.SetHeight(4);
            other.Canvas().FillRect(Rect{0, 0, 4, 4});
            delete freedInATick;
            freedInATick = nullptr;
        }
        if (ticks == Ticks)
            timer.SetInterval(0);
    };
    timer.SetInterval(50);
    ASSERT_TRUE(side::waitFor([&] { return ticks == Ticks; }, 5000)) << "the ticks stopped after the picture was freed";
    side::settle();
    side::wait(50);
    const long painted = side::paints(*image).painted - before.painted;
    EXPECT_GE(painted, 1);
    EXPECT_LE(painted, Ticks) << "a tick's frame was painted more than once";
    EXPECT_EQ(side::seen(*image).pixels, std::vector<TColor>(600, rgbColor(40 * Ticks, 0, 0)));
    EXPECT_EQ(form->ComponentCount(), 1);
}

// ---- Accessible texts ----

struct TextCase {
    const char *name;
    const char *setName;
    const char *setDescription;
    int nameChanges;
    int descriptionChanges;
};

class AccessibleText : public OnAForm, public ::testing::WithParamInterface<TextCase> { };

TEST_P(AccessibleText, IsReadBackAndOnlyAChangeIsAnnounced)
{
    const TextCase &c = GetParam();
    auto *image = new TImage(form.get());
    image->SetBounds(0, 0, 10, 10);
    image->SetAccessibleText("Stehendes Prisma in Flächenansicht", "Ein quadratisches Prisma steht still.");
    side::settle();
    const side::AccessibleSeen before = side::seenAccessible(*image);
    EXPECT_EQ(before.role, "image");
    image->SetAccessibleText(c.setName, c.setDescription);
    side::settle();
    const side::AccessibleSeen after = side::seenAccessible(*image);
    EXPECT_EQ(after.name, c.setName);
    EXPECT_EQ(after.description, c.setDescription);
    if (const std::string why = side::cannotObserve(side::Rule::AccessibleEvents); !why.empty())
        GTEST_SKIP() << "the texts are right; " << side::name() << " cannot observe the change events: " << why;
    EXPECT_EQ(after.nameChanges - before.nameChanges, c.nameChanges);
    EXPECT_EQ(after.descriptionChanges - before.descriptionChanges, c.descriptionChanges);
}

INSTANTIATE_TEST_SUITE_P(Texts, AccessibleText,
                         ::testing::Values(TextCase{"TheSameAnnouncesNothing", "Stehendes Prisma in Flächenansicht",
                                                    "Ein quadratisches Prisma steht still.", 0, 0},
                                           TextCase{"BothChange", "Drehendes Prisma in Kantenansicht",
                                                    "Ein quadratisches Prisma dreht sich um seine senkrechte Achse.", 1,
                                                    1},
                                           TextCase{"OnlyTheNameChanges", "Drehendes Prisma in Flächenansicht",
                                                    "Ein quadratisches Prisma steht still.", 1, 0},
                                           TextCase{"OnlyTheDescriptionChanges", "Stehendes Prisma in Flächenansicht",
                                                    "Das Prisma wird nicht gezeigt.", 0, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- The form ----

TEST(Form, ShowsItsStoredDescriptionAndTheClientSizeLastSet)
{
    TForm form(plainForm());
    EXPECT_FALSE(side::seen(form).visible) << "created hidden";
    form.Show();
    side::settle();
    side::FormSeen shown = side::seen(form);
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.caption, "Prüfung");
    EXPECT_EQ(shown.clientWidth, 120);
    EXPECT_EQ(shown.clientHeight, 90);
    // Each setter on its own: the other's call would carry both sizes over.
    form.SetClientWidth(180);
    side::settle();
    EXPECT_EQ(side::seen(form).clientWidth, 180) << "the width alone";
    form.SetClientHeight(276);
    side::settle();
    shown = side::seen(form);
    EXPECT_EQ(form.ClientWidth(), 180);
    EXPECT_EQ(form.ClientHeight(), 276);
    EXPECT_EQ(shown.clientWidth, 180);
    EXPECT_EQ(shown.clientHeight, 276);
}

TEST(Form, IsCentredOnTheWorkAreaWhenFirstShown)
{
    SKIP_WHERE_UNSEEN(side::Rule::Centring);
    TForm form(plainForm(poScreenCenter));
    form.SetClientWidth(180);
    form.SetClientHeight(276);
    form.Show();
    side::settle();
    ASSERT_TRUE(side::waitFor([&] { return side::seen(form).visible; }, 5000));
    EXPECT_LE(side::seen(form).offCentre, 1.0);
}

// A button that counts its own end, so that a test sees the form free it.
struct CountedButton : TButton {
    CountedButton(TForm *owner, std::vector<int> &freed, int id) : TButton(owner), freed(freed), id(id) { }
    ~CountedButton() override { freed.push_back(id); }
    std::vector<int> &freed;
    int id;
};

// A form frees its controls, newest first, as an owner does; a control freed earlier leaves
// the form first, so nothing is freed twice (the sanitizer build would see it).

TEST(Form, FreesItsControlsNewestFirstAndAControlFreedEarlierLeavesIt)
{
    auto form = std::make_unique<TForm>(plainForm());
    std::vector<int> freed;
    auto *first = new CountedButton(form.get(), freed, 1);
    auto *image = new TImage(form.get());
    auto *last = new CountedButton(form.get(), freed, 2);
    EXPECT_EQ(first->Owner(), form.get());
    EXPECT_EQ(form->ComponentCount(), 3);
    delete image;
    delete first;
    ASSERT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(form->Components(0), last);
    EXPECT_EQ(freed, std::vector<int>{1}) << "the button freed earlier";
    new CountedButton(form.get(), freed, 3);
    new CountedButton(form.get(), freed, 4);
    form->Show();
    side::settle();
    form.reset();
    side::settle();
    EXPECT_EQ(freed, (std::vector<int>{1, 4, 3, 2})) << "the form did not free its controls newest first";
}

// ---- The error display ----

TEST(ErrorDisplay, ShowsTheTitleTheTextWithItsFullStopTheErrorIconAndOneOk)
{
    // One text that gets its full stop and one that must not: a side that adds the stop
    // itself, instead of showing displayedMessage, shows "Kein Zeitgeber!." for the second.
    const std::pair<const char *, const char *> messages[]{
        {"Nicht genügend Timer verfügbar", "Nicht genügend Timer verfügbar."},
        {"Kein Zeitgeber!", "Kein Zeitgeber!"},
    };
    for (const auto &[given, text] : messages) {
        const char *message = given; // (emscripten's clang 14 captures no structured binding)
        const side::ErrorBoxSeen box = side::catchErrorBox([&] { Application->ShowException(message); });
        ASSERT_TRUE(box.shown) << message;
        EXPECT_TRUE(box.modal);
        EXPECT_EQ(box.title, Application->Title());
        EXPECT_FALSE(box.title.empty());
        EXPECT_EQ(box.text, text);
        EXPECT_TRUE(box.errorIcon);
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    }
}

// ---- What every side shares ----

struct CentreCase {
    Rect area;
    int width;
    int height;
    Point origin;
};

class Centring : public ::testing::TestWithParam<CentreCase> { };

TEST_P(Centring, PutsTheFrameInTheMiddleAndTheOddPixelRightAndBelow)
{
    const CentreCase &c = GetParam();
    EXPECT_EQ(centredOrigin(c.area, c.width, c.height), c.origin);
}

INSTANTIATE_TEST_SUITE_P(WorkAreas, Centring,
                         ::testing::Values(CentreCase{{0, 0, 1024, 768}, 190, 310, {417, 229}},
                                           CentreCase{{0, 0, 1024, 768}, 191, 311, {416, 228}},
                                           CentreCase{{0, 32, 1920, 1080}, 180, 276, {870, 418}},
                                           CentreCase{{1920, 0, 3840, 1080}, 180, 276, {2790, 402}},
                                           CentreCase{{0, 0, 100, 100}, 121, 103, {-10, -1}}));

TEST(SystemColours, PlainColoursStayAndTheButtonFaceComesFromTheDesktop)
{
    EXPECT_EQ(ColorToRGB(rgbColor(1, 2, 3)), rgbColor(1, 2, 3));
    side::setButtonFace(rgbColor(0, 255, 255));
    EXPECT_EQ(ColorToRGB(clBtnFace), rgbColor(0, 255, 255));
    side::setButtonFace(side::NoColour);
    EXPECT_EQ(ColorToRGB(clBtnFace) & 0xFF000000u, 0u) << "a system colour resolves to an RGB value";
}

} // namespace
