// The main window's unit on the Qt side: the layout, the state table of the animation, the
// tick arithmetic, what the picture tells a screen reader, and the window after a clash.
#include "FormFixture.h"
#include "platform/Application.h"
#include "platform/SystemColors.h"

#include <QElapsedTimer>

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

class Window : public FormFixture {
protected:
    void SetUp() override { load(); }
};

TEST_F(Window, IsLaidOutAroundThePicture)
{
    EXPECT_FALSE(startupBox.shown);
    EXPECT_EQ(window()->windowTitle(), "DEMO");
    EXPECT_EQ(clientSize(), QSize(180, 276));
    EXPECT_EQ(window()->size(), QSize(180, 276));
    EXPECT_EQ(shownAt(*Image), QRect(19, 20, 141, 146));
    EXPECT_EQ(shownAt(*form->Button1), QRect(52, 186, 75, 25));
    EXPECT_EQ(shownAt(*form->Button2), QRect(52, 231, 75, 25));
    EXPECT_EQ(form->Button1->Caption(), "Start");
    EXPECT_EQ(form->Button2->Caption(), "Ansicht");
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_FALSE(form->Button2->Enabled());
    EXPECT_EQ(window()->font().pointSize(), 8);
    EXPECT_EQ(form->Timer1->Interval(), 0u);
    EXPECT_TRUE(Image->Transparent());

    const Qt::WindowFlags flags = window()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window()->minimumSize(), QSize(0, 0)); // the frame stays sizeable
}

TEST_F(Window, ShowsTheFirstFrameAndKeepsItsLayoutWhenResized)
{
    EXPECT_EQ(scene.Background, ColorToRGB(clBtnFace));
    EXPECT_EQ(shownPixels(), coreFrame(0, false));
    window()->resize(400, 500); // as the user drags the frame
    QApplication::processEvents();
    EXPECT_EQ(shownAt(*Image), QRect(19, 20, 141, 146));
    EXPECT_EQ(shownAt(*form->Button1), QRect(52, 186, 75, 25));
    window()->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(shownAt(*form->Button2), QRect(52, 231, 75, 25));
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

class Animation : public FormFixture {
protected:
    void SetUp() override { load(); }
    State state() const
    {
        // What the widgets show must be what the controls hold.
        EXPECT_EQ(nativeWidget(*form->Button1)->property("text").toString().toStdString(), form->Button1->Caption());
        EXPECT_EQ(nativeWidget(*form->Button2)->isEnabled(), form->Button2->Enabled());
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
    click(form->Button1);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(400);
    const float turned = scene.Angle + 15.0f * float(scene.QuarterTurn);
    // 400 ms hold 20 periods; a loaded machine may deliver fewer, never more.
    EXPECT_GE(turned, 0.75f * 5);
    EXPECT_LE(turned, 0.75f * (float(clock.elapsed()) / 20.0f + 1.0f));
    click(form->Button1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == Idle; }, 2000));
    const float stoodAt = scene.Angle;
    QTest::qWait(100);
    EXPECT_EQ(scene.Angle, stoodAt);
}

// What the picture tells a screen reader follows what it shows: the prism standing or
// turning, and the view of the frame drawn last (not the view chosen for the next one).
TEST_F(Animation, ThePicturesAccessibleTextFollowsWhatItShows)
{
    // What the picture's widget tells assistive technology.
    auto name = [] { return nativeWidget(*Image)->accessibleName().toStdString(); };
    auto describes = [](const char *part) {
        return nativeWidget(*Image)->accessibleDescription().contains(QString::fromUtf8(part));
    };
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
    const ErrorBox box = catchErrorBox([this] { click(form->Button1); });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "Nicht genügend Timer verfügbar.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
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
        click(form->Button1);
        const float before = scene.Angle + 15.0f * float(scene.QuarterTurn);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene.Angle + 15.0f * float(scene.QuarterTurn) != before; }, 2000))
            << "round " << round << ": no tick arrived";
        form->Close();
        form.reset();
        const float atClose = scene.Angle;
        EXPECT_EQ(scene.Image, nullptr);
        QTest::qWait(round % 10 == 0 ? 60 : 5); // longer than a period now and then
        ASSERT_EQ(scene.Angle, atClose) << "a tick ran after FormDestroy in round " << round;
    }
}

// A window colour that clashes with a drawing colour: the error box first, then the
// window at its stored size without a picture, and the buttons still work.
class ClashingScheme : public FormFixture {
protected:
    QPalette original;
    void SetUp() override
    {
        original = QApplication::palette();
        QPalette clash = original;
        clash.setColor(QPalette::Button, QColor(0, 255, 255)); // aqua, a face colour
        QApplication::setPalette(clash);
        load();
    }
    void TearDown() override
    {
        FormFixture::TearDown();
        QApplication::setPalette(original);
    }
};

TEST_F(ClashingScheme, ShowsTheErrorThenTheStoredLayoutWithoutAPicture)
{
    EXPECT_TRUE(startupBox.shown);
    EXPECT_TRUE(startupBox.modal);
    EXPECT_EQ(startupBox.text, "Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!");
    EXPECT_EQ(startupBox.title.toStdString(), Application->Title());
    EXPECT_EQ(startupBox.icon, QMessageBox::Critical);
    EXPECT_EQ(startupBox.buttonCount, 1);
    EXPECT_TRUE(startupBox.okButton);

    EXPECT_EQ(window()->windowTitle(), "DEMO");
    EXPECT_EQ(clientSize(), QSize(661, 451));
    EXPECT_EQ(shownAt(*form->Button1), QRect(40, 352, 75, 25));
    EXPECT_EQ(shownAt(*form->Button2), QRect(40, 383, 75, 25));
    EXPECT_EQ(form->Button1->Caption(), "Start");
    EXPECT_EQ(form->Button2->Caption(), "Ansicht");
    EXPECT_FALSE(form->Button2->Enabled());
    EXPECT_EQ(shownAt(*Image).size(), QSize(0, 0));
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
    EXPECT_EQ(shownAt(*Image).size(), QSize(0, 0));
    EXPECT_EQ(Image->AccessibleName(), "Kein Bild") << "ticks onto no picture show nothing";
}

} // namespace
