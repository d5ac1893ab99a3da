// The main window's unit, on each side: the layout, the state table of the animation, the
// tick arithmetic, what the picture tells a screen reader, and the window after a clash.
#include "Unit1/Layout.h"
#include "platform/Application.h"
#include "platform/SystemColors.h"
#include "side/WindowFixture.h"

namespace {

// The frame the core draws after n ticks from program start, in the view of the last tick.
std::vector<TColor> coreFrame(long long n, bool seeThrough)
{
    return renderTurn(scene.Background, seeThrough).frames[std::size_t(n % Turn::Ticks)];
}

const std::vector<TColor> &shownPixels()
{
    return Image->Picture().bitmap().pixels();
}

class Window : public WindowFixture {
protected:
    void SetUp() override { load(); }
};

TEST_F(Window, IsLaidOutAroundThePicture)
{
    EXPECT_FALSE(startupBox.shown);
    const side::FormSeen window = side::seen(*form);
    EXPECT_EQ(window.caption, "DEMO");
    EXPECT_EQ(window.clientWidth, 180);
    EXPECT_EQ(window.clientHeight, 276);
    EXPECT_EQ(side::seen(*Image).bounds, (Rect{19, 20, 160, 166}));
    const side::ButtonSeen start = side::seen(*form->Button1);
    const side::ButtonSeen view = side::seen(*form->Button2);
    EXPECT_EQ(start.bounds, (Rect{52, 186, 127, 211}));
    EXPECT_EQ(view.bounds, (Rect{52, 231, 127, 256}));
    EXPECT_EQ(start.caption, "Start");
    EXPECT_EQ(view.caption, "Ansicht");
    EXPECT_TRUE(start.enabled);
    EXPECT_FALSE(view.enabled);
    EXPECT_EQ(form->Timer1->Interval(), 0u);
    EXPECT_TRUE(Image->Transparent());
}

// The scripts that drive the real program click and look where the layout header says:
// FormCreate, which lays the window out from its controls' sizes, must agree with it.
TEST_F(Window, IsLaidOutWhereTheLayoutHeaderSays)
{
    const side::FormSeen window = side::seen(*form);
    EXPECT_EQ(window.clientWidth, Layout::ClientWidth);
    EXPECT_EQ(window.clientHeight, Layout::ClientHeight);
    EXPECT_EQ(side::seen(*Image).bounds, Layout::Picture);
    EXPECT_EQ(side::seen(*form->Button1).bounds, Layout::Button1);
    EXPECT_EQ(side::seen(*form->Button2).bounds, Layout::Button2);
}

TEST_F(Window, ShowsTheFirstFrame)
{
    EXPECT_EQ(scene.Background, ColorToRGB(clBtnFace));
    EXPECT_EQ(shownPixels(), coreFrame(0, false));
    EXPECT_EQ(side::seen(*Image).pixels, coreFrame(0, false)) << "what the screen shows";
}

// What the animation's state shows, for comparison with the state table.
struct State {
    bool stopped;
    std::uint32_t interval;
    bool running;
    std::string caption;
    bool viewEnabled;
    bool operator==(const State &) const = default;
};

std::ostream &operator<<(std::ostream &os, const State &s)
{
    return os << "{Stopped " << s.stopped << ", Interval " << s.interval << ", running " << s.running << ", \""
              << s.caption << "\", Ansicht " << (s.viewEnabled ? "enabled" : "greyed") << "}";
}

const State Idle{true, 0, false, "Start", false};
const State Running{false, 20, true, "Stop", true};
const State Stopping{true, 20, true, "Start", false};

class Animation : public WindowFixture {
protected:
    void SetUp() override { load(); }
    State state() const
    {
        // What the widgets show must be what the controls hold.
        EXPECT_EQ(side::seen(*form->Button1).caption, form->Button1->Caption());
        EXPECT_EQ(side::seen(*form->Button2).enabled, form->Button2->Enabled());
        return {scene.Stopped, form->Timer1->Interval(), form->Timer1->isRunning(), form->Button1->Caption(),
                form->Button2->Enabled()};
    }
    long long ticks = 0;
    bool tickAndCount()
    {
        const bool delivered = tick();
        ticks += delivered;
        return delivered;
    }
};

TEST_F(Animation, FollowsEveryRowOfTheStateTable)
{
    EXPECT_EQ(state(), Idle);
    EXPECT_FALSE(tickAndCount()) << "no ticks while idle";
    click(form->Button2); // greyed: nothing happens
    EXPECT_FALSE(scene.SeeThrough);

    click(form->Button1); // Idle -> Running
    EXPECT_EQ(state(), Running);
    EXPECT_EQ(timer->starts, 1);

    ASSERT_TRUE(tickAndCount()); // Running -> Running
    EXPECT_EQ(state(), Running);
    EXPECT_EQ(shownPixels(), coreFrame(1, false));

    click(form->Button2); // Running -> Running, view flips, nothing drawn yet
    EXPECT_TRUE(scene.SeeThrough);
    EXPECT_EQ(shownPixels(), coreFrame(1, false));
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(shownPixels(), coreFrame(2, true));

    click(form->Button1); // Running -> Stopping: nothing drawn, the timer runs on
    EXPECT_EQ(state(), Stopping);
    EXPECT_EQ(shownPixels(), coreFrame(2, true));

    click(form->Button2); // greyed while stopping
    EXPECT_TRUE(scene.SeeThrough);

    click(form->Button1); // Stopping -> Running: the running period goes on unchanged
    EXPECT_EQ(state(), Running);
    EXPECT_EQ(timer->starts, 1);

    click(form->Button1); // Running -> Stopping
    ASSERT_TRUE(tickAndCount()); // Stopping -> Idle, with one more frame
    EXPECT_EQ(state(), Idle);
    EXPECT_EQ(shownPixels(), coreFrame(3, true));
    EXPECT_FALSE(tickAndCount());

    click(form->Button1); // a later start continues in the view it had
    EXPECT_EQ(state(), Running);
    EXPECT_EQ(timer->starts, 2);
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(shownPixels(), coreFrame(4, true));
}

TEST_F(Animation, TickCountDecidesAngleAndQuarterTurnAcrossStopsAndStarts)
{
    click(form->Button1);
    for (int round = 0; round < 7; ++round) {
        for (int i = 0; i < 23 + round * 11; ++i) {
            ASSERT_TRUE(tickAndCount());
            ASSERT_EQ(scene.Angle, 0.75f * float(ticks % 20)) << ticks;
            ASSERT_EQ(scene.QuarterTurn, (ticks / 20) % 4) << ticks;
            ASSERT_LT(scene.Angle, 15.0f);
        }
        click(form->Button1); // stop: one more tick
        ASSERT_TRUE(tickAndCount());
        ASSERT_FALSE(tickAndCount());
        EXPECT_EQ(shownPixels(), coreFrame(ticks, false)) << ticks;
        click(form->Button1);
    }
}

TEST_F(Animation, AnsichtThenStopWithinOnePeriodDrawsTheLastFrameInTheNewView)
{
    click(form->Button1);
    ASSERT_TRUE(tickAndCount());
    click(form->Button2);
    click(form->Button1);
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(shownPixels(), coreFrame(2, true));
    EXPECT_EQ(state(), Idle);
    EXPECT_FALSE(tickAndCount());
}

TEST_F(Animation, StartThenStopBeforeTheFirstTickDrawsExactlyOneFrame)
{
    click(form->Button1);
    click(form->Button1);
    EXPECT_EQ(state(), Stopping);
    ASSERT_TRUE(tickAndCount());
    EXPECT_FALSE(tickAndCount());
    EXPECT_EQ(state(), Idle);
    EXPECT_EQ(scene.Angle, 0.75f);
    EXPECT_EQ(shownPixels(), coreFrame(1, false));
}

TEST_F(Animation, AStopBeforeTheTwentiethTickEndsOnTheNextQuarterTurn)
{
    click(form->Button1);
    for (int i = 0; i < 19; ++i)
        ASSERT_TRUE(tickAndCount());
    click(form->Button1);
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(scene.Angle, 0.0f);
    EXPECT_EQ(scene.QuarterTurn, 1);
    EXPECT_EQ(shownPixels(), coreFrame(20, false));
}

TEST_F(Animation, TicksComeFromTheClockEveryPeriodAndStopWithTheAnimation)
{
    timer->followsClock = true;
    const double started = side::now();
    click(form->Button1);
    side::wait(400);
    const float turned = scene.Angle + 15.0f * float(scene.QuarterTurn);
    // 400 ms hold 20 periods; a loaded machine may deliver fewer, never more.
    EXPECT_GE(turned, 0.75f * 5);
    EXPECT_LE(turned, 0.75f * (float(side::now() - started) / 20.0f + 1.0f));
    click(form->Button1);
    EXPECT_TRUE(side::waitFor([&] { return state() == Idle; }, 2000));
    const float stoodAt = scene.Angle;
    side::wait(100);
    EXPECT_EQ(scene.Angle, stoodAt);
}

// What the picture tells a screen reader follows what it shows: the prism standing or
// turning, and the view of the frame drawn last (not the view chosen for the next one).
TEST_F(Animation, ThePicturesAccessibleTextFollowsWhatItShows)
{
    // What the picture tells assistive technology.
    auto name = [] { return side::seenAccessible(*Image).name; };
    auto describes
        = [](const char *part) { return side::seenAccessible(*Image).description.find(part) != std::string::npos; };
    EXPECT_EQ(name(), "Stehendes Prisma in Flächenansicht");
    EXPECT_TRUE(describes("steht still"));
    click(form->Button1);
    EXPECT_EQ(name(), "Drehendes Prisma in Flächenansicht");
    EXPECT_TRUE(describes("dreht sich"));
    click(form->Button2); // the view flips with the next frame
    EXPECT_EQ(name(), "Drehendes Prisma in Flächenansicht");
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(name(), "Drehendes Prisma in Kantenansicht");
    EXPECT_TRUE(describes("durchsichtig"));
    click(form->Button1); // stopping: it turns once more
    EXPECT_EQ(name(), "Drehendes Prisma in Kantenansicht");
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(name(), "Stehendes Prisma in Kantenansicht");
    EXPECT_TRUE(describes("steht still"));
}

// Without a system timer, "Start" shows the error and leaves everything as it was, so that
// the next "Start" tries again.
TEST_F(Animation, AMissingTimerShowsTheErrorAndLeavesTheAnimationIdle)
{
    timer->exhausted = true;
    const side::ErrorBoxSeen box = side::catchErrorBox([this] { click(form->Button1); });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "Nicht genügend Timer verfügbar.");
    EXPECT_TRUE(box.errorIcon);
    EXPECT_EQ(state(), Idle);
    EXPECT_EQ(Image->AccessibleName(), "Stehendes Prisma in Flächenansicht");

    timer->exhausted = false;
    click(form->Button1);
    EXPECT_EQ(state(), Running);
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(scene.Angle, 0.75f);
}

// Closing the window while ticks arrive: the window goes, and no tick runs after
// FormDestroy (one would find no picture to draw into).
TEST_F(Animation, ClosingWhileTurningStopsTheTicksEveryTime)
{
    for (int round = 0; round < 50; ++round) {
        if (round > 0)
            load();
        timer->followsClock = true;
        click(form->Button1);
        const float before = scene.Angle + 15.0f * float(scene.QuarterTurn);
        ASSERT_TRUE(side::waitFor([&] { return scene.Angle + 15.0f * float(scene.QuarterTurn) != before; }, 2000))
            << "round " << round << ": no tick arrived";
        form->Close();
        form.reset();
        const float atClose = scene.Angle;
        EXPECT_EQ(scene.Image, nullptr);
        side::wait(round % 10 == 0 ? 60 : 5); // longer than a period now and then
        ASSERT_EQ(scene.Angle, atClose) << "a tick ran after FormDestroy in round " << round;
    }
}

// A window colour that clashes with a drawing colour: the error box first, then the
// window at its stored size without a picture, and the buttons still work.
class ClashingScheme : public WindowFixture {
protected:
    void SetUp() override
    {
        side::setButtonFace(rgbColor(0, 255, 255)); // aqua, a face colour
        load();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        side::setButtonFace(side::NoColour);
    }
};

TEST_F(ClashingScheme, ShowsTheErrorThenTheStoredLayoutWithoutAPicture)
{
    EXPECT_TRUE(startupBox.shown);
    EXPECT_TRUE(startupBox.modal);
    EXPECT_EQ(startupBox.text, "Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!");
    EXPECT_EQ(startupBox.title, Application->Title());
    EXPECT_TRUE(startupBox.errorIcon);
    EXPECT_EQ(startupBox.buttons, std::vector<std::string>{"OK"});

    EXPECT_EQ(side::seen(*form).caption, "DEMO");
    EXPECT_EQ(side::seen(*form).clientWidth, 661);
    EXPECT_EQ(side::seen(*form).clientHeight, 451);
    EXPECT_EQ(side::seen(*form->Button1).bounds, (Rect{40, 352, 115, 377}));
    EXPECT_EQ(side::seen(*form->Button2).bounds, (Rect{40, 383, 115, 408}));
    EXPECT_EQ(form->Button1->Caption(), "Start");
    EXPECT_EQ(form->Button2->Caption(), "Ansicht");
    EXPECT_FALSE(form->Button2->Enabled());
    EXPECT_EQ(side::seen(*Image).bounds, (Rect{0, 0, 0, 0}));
    EXPECT_FALSE(Image->Picture().hasBitmap());
    EXPECT_EQ(Image->AccessibleName(), "Kein Bild");

    click(form->Button1);
    EXPECT_EQ(form->Button1->Caption(), "Stop");
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_TRUE(tick()); // draws onto nothing, and nothing breaks
    click(form->Button1);
    EXPECT_TRUE(tick());
    EXPECT_EQ(form->Button1->Caption(), "Start");
    EXPECT_FALSE(form->Button2->Enabled());
    EXPECT_EQ(side::seen(*Image).bounds, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(Image->AccessibleName(), "Kein Bild") << "ticks onto no picture show nothing";
}

} // namespace
