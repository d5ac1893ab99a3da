// The main window on Qt's offscreen platform: layout, the state table of the animation,
// the tick arithmetic, the error display and the timer's rules.
#include "FormFixture.h"
#include "LocaleGuard.h"
#include "platform/ErrorDisplay.h"
#include "platform/Exception.h"
#include "platform/QtColor.h"

#include <QElapsedTimer>

#include <clocale>

namespace {

// A background for the step message test, which configures a scene of its own without a window.
// The box that test expects complains about the step and not about a colour clash.
constexpr TColor Bg = rgbColor(0xEF, 0xEF, 0xEF);

// The frame the core draws after n ticks from program start, in the view of the last tick.
std::vector<TColor> coreFrame(long long n, bool seeThrough)
{
    // The frames repeat after a full turn, so any tick count maps into one turn through the
    // remainder. The background is read from the scene at the time of the call, so the window must
    // be loaded first.
    return renderTurn(scene.Background, seeThrough).frames[std::size_t(n % Turn::Ticks)];
}

// Gives a reference to the pixels of the picture on show, so compare it at once instead of keeping
// it across a tick.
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
    EXPECT_EQ(form->windowTitle(), "DEMO");
    // The layout keeps 20 pixels between things from top to bottom: the picture ends at 20 + 146 =
    // 166, Button1 runs from 186 to 211, Button2 from 231 to 256, and the window ends at 276.
    EXPECT_EQ(form->size(), QSize(180, 276));
    EXPECT_EQ(Image->geometry(), QRect(19, 20, 141, 146));
    EXPECT_EQ(form->Button1->geometry(), QRect(52, 186, 75, 25));
    EXPECT_EQ(form->Button2->geometry(), QRect(52, 231, 75, 25));
    EXPECT_EQ(form->Button1->text(), "Start");
    EXPECT_EQ(form->Button2->text(), "Ansicht");
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_FALSE(form->Button2->isEnabled());
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_EQ(form->Timer1->Interval(), 0u);
    EXPECT_TRUE(Image->Transparent());

    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->minimumSize(), QSize(0, 0)); // the frame stays sizeable
}

TEST_F(Window, ShowsTheFirstFrameAndKeepsItsLayoutWhenResized)
{
    EXPECT_EQ(scene.Background, ColorToRGB(clBtnFace));
    EXPECT_EQ(shownPixels(), coreFrame(0, false));
    form->resize(400, 500);
    QApplication::processEvents();
    EXPECT_EQ(Image->geometry(), QRect(19, 20, 141, 146));
    EXPECT_EQ(form->Button1->geometry(), QRect(52, 186, 75, 25));
    // Smaller than the layout needs: Button2 starts at 231, well below a height of 100, and still
    // must not move.
    form->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(form->Button2->geometry(), QRect(52, 231, 75, 25));
}

// What the animation's state shows, for comparison with the state table.
struct State {
    // True in both Idle and Stopping, so this flag alone does not tell whether ticks still arrive.
    bool stopped;
    std::uint32_t interval;
    // Kept apart from the interval because a timer that could not start holds a nonzero interval
    // without running.
    bool running;
    std::string caption;
    bool viewEnabled;
    bool operator==(const State &) const = default;
};

// Lets a failed comparison of two states print their fields by name.
std::ostream &operator<<(std::ostream &os, const State &s)
{
    return os << "{Stopped " << s.stopped << ", Interval " << s.interval << ", running " << s.running << ", \""
              << s.caption << "\", Ansicht " << (s.viewEnabled ? "enabled" : "greyed") << "}";
}

// The interval of 0 is what keeps ticks away here, and a start has to change it.
const State Idle{true, 0, false, "Start", false};
const State Running{false, 20, true, "Stop", true};
// Stopped is already set, but the timer runs on for one more tick. That tick draws the last frame
// and brings the state to Idle.
const State Stopping{true, 20, true, "Start", false};

class Animation : public FormFixture {
protected:
    void SetUp() override { load(); }
    State state() const
    {
        return {scene.Stopped, form->Timer1->Interval(), form->Timer1->isRunning(), form->Button1->text().toStdString(),
                form->Button2->isEnabled()};
    }
    // Counts delivered ticks only. Each test gets a fresh fixture object, so it starts at 0, and
    // it serves as the frame number for coreFrame.
    long long ticks = 0;
    bool tickAndCount()
    {
        const bool delivered = tick();
        // A delivered tick adds 1, a refused one adds 0, so calls made while idle do not shift the
        // expected frame.
        ticks += delivered;
        return delivered;
    }
};

// Walks through the states in one sequence, so each step relies on the state, view and tick count
// left by the one before. The starts counter tells a period that goes on from one that begins
// anew.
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
    // The click only changes the flag; the picture keeps the old view until the tick below draws
    // frame 2 in the new one.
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
    // Still 1: the timer never stopped, so the second start must not begin a new period and delay
    // the next tick.
    EXPECT_EQ(timer->starts, 1);

    click(form->Button1); // Running -> Stopping
    ASSERT_TRUE(tickAndCount()); // Stopping -> Idle, with one more frame
    EXPECT_EQ(state(), Idle);
    EXPECT_EQ(shownPixels(), coreFrame(3, true));
    // The last tick set the interval back to 0, so nothing more is delivered.
    EXPECT_FALSE(tickAndCount());

    click(form->Button1); // a later start continues in the view it had
    EXPECT_EQ(state(), Running);
    EXPECT_EQ(timer->starts, 2);
    ASSERT_TRUE(tickAndCount());
    EXPECT_EQ(shownPixels(), coreFrame(4, true));
}

// Checks the angle and quarter turn against the bare tick count, so a stop and restart may neither
// lose nor add a step. Example: the first round gives 23 ticks and its stop one more; at tick 24
// the angle is 0.75 * 4 = 3 and the quarter turn 1.
TEST_F(Animation, TickCountDecidesAngleAndQuarterTurnAcrossStopsAndStarts)
{
    click(form->Button1);
    for (int round = 0; round < 7; ++round) {
        // Rounds of 23, 34 and so on up to 89 ticks, so the stops fall on different angles. With
        // the stop ticks that makes 399 in all, which takes the quarter turn past its wrap from 3
        // to 0 several times.
        for (int i = 0; i < 23 + round * 11; ++i) {
            ASSERT_TRUE(tickAndCount());
            // Exact comparison is fine here: every multiple of 0.75 below 15 has an exact float
            // value.
            ASSERT_EQ(scene.Angle, 0.75f * float(ticks % 20)) << ticks;
            ASSERT_EQ(scene.QuarterTurn, (ticks / 20) % 4) << ticks;
            // Twenty steps of 0.75 make 15, which must already have become angle 0 of the next
            // quarter turn.
            ASSERT_LT(scene.Angle, 15.0f);
        }
        click(form->Button1); // stop: one more tick
        ASSERT_TRUE(tickAndCount());
        ASSERT_FALSE(tickAndCount());
        EXPECT_EQ(shownPixels(), coreFrame(ticks, false)) << ticks;
        click(form->Button1);
    }
}

// Both clicks fall between two ticks, so the tick that ends the animation is also the first one
// that can show the new view.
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

// After 19 ticks the angle is 14.25. The stop's extra tick is the twentieth, so it must carry over
// to angle 0 and quarter turn 1 instead of resting at 15.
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
    // qWait runs the event loop, which the timer needs to deliver its ticks; a plain sleep would
    // hold them back.
    QTest::qWait(400);
    // Joins both parts into one growing number. It falls back to 0 only after 80 ticks, or 1.6
    // seconds at full speed, far beyond this wait.
    const float turned = scene.Angle + 15.0f * float(scene.QuarterTurn);
    // 400 ms hold 20 periods; a loaded machine may deliver fewer, never more.
    EXPECT_GE(turned, 0.75f * 5);
    // The bound uses the time really elapsed, since the wait may overrun. At exactly 400 ms it
    // allows 20 periods plus one, 0.75 * 21 = 15.75.
    EXPECT_LE(turned, 0.75f * (float(clock.elapsed()) / 20.0f + 1.0f));
    click(form->Button1);
    // Here the last tick has to come from the clock too, so Idle is reached only after some
    // waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == Idle; }, 2000));
    const float stoodAt = scene.Angle;
    QTest::qWait(100);
    EXPECT_EQ(scene.Angle, stoodAt);
}

// What the picture tells a screen reader follows what it shows: the prism standing or
// turning, and the view of the frame drawn last (not the view chosen for the next one).
TEST_F(Animation, ThePicturesAccessibleTextFollowsWhatItShows)
{
    auto name = [] { return Image->accessibleName().toStdString(); };
    auto describes = [](const char *part) { return Image->accessibleDescription().contains(QString::fromUtf8(part)); };
    EXPECT_EQ(name(), "Stehendes Prisma in Flächenansicht");
    EXPECT_TRUE(describes("steht still"));
    click(form->Button1);
    // The name changes with the click itself, before any tick has drawn.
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
    // The exception's own text has no full stop; the error display adds it.
    EXPECT_EQ(box.text, "Nicht genügend Timer verfügbar.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // A timer that fails to start keeps its new interval, so Idle's 0 means the interval was put
    // back. If 20 stayed, the next start would set the value it already has and do nothing.
    EXPECT_EQ(state(), Idle);
    EXPECT_EQ(Image->accessibleName(), "Stehendes Prisma in Flächenansicht");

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
        // SetUp has already loaded the window for round 0.
        if (round > 0)
            load();
        click(form->Button1);
        const float before = scene.Angle + 15.0f * float(scene.QuarterTurn);
        // Waits for a real tick from the event loop, so the window closes while the timer is truly
        // at work.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene.Angle + 15.0f * float(scene.QuarterTurn) != before; }, 2000))
            << "round " << round << ": no tick arrived";
        form->close();
        form.reset();
        // The scene outlives the form, so its angle can still be read and would show a late tick.
        const float atClose = scene.Angle;
        EXPECT_EQ(scene.Image, nullptr);
        QTest::qWait(round % 10 == 0 ? 60 : 5); // longer than a period now and then
        ASSERT_EQ(scene.Angle, atClose) << "a tick ran after FormDestroy in round " << round;
    }
}

// Takes one timer through its rules in order: a new nonzero value starts a period, the same value
// does nothing, 0 stops it. A failed start throws but keeps the value, so setting that value again
// does not retry; only a different one would.
TEST(TimerRules, IntervalChangesStartStopOrLeaveThePeriod)
{
    TestTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_FALSE(timer.deliverTickNow()) << "no ticks at interval 0";
    timer.SetInterval(20);
    EXPECT_TRUE(timer.isRunning());
    timer.SetInterval(20);
    EXPECT_EQ(timer.starts, 1) << "the same value must not restart the period";
    timer.SetInterval(30);
    EXPECT_EQ(timer.starts, 2) << "a new value starts a new period";
    EXPECT_TRUE(timer.deliverTickNow());
    EXPECT_EQ(ticks, 1);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.deliverTickNow());

    timer.exhausted = true;
    try {
        timer.SetInterval(20);
        ADD_FAILURE() << "expected an error";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "Nicht genügend Timer verfügbar");
    }
    EXPECT_EQ(timer.Interval(), 20u) << "the new value stays all the same";
    EXPECT_FALSE(timer.isRunning());
    timer.exhausted = false;
    timer.SetInterval(20);
    EXPECT_FALSE(timer.isRunning()) << "setting the value it already has does nothing";
}

// Uses the real timer and clock, unlike the test above, which delivers its ticks by hand.
TEST(TimerRules, TheFirstTickComesOnePeriodAfterStartingAndTicksAreNotStoredUp)
{
    constexpr int Period = 100;
    Timer timer;
    std::vector<qint64> at;
    QElapsedTimer clock;
    timer.OnTimer = [&] { at.push_back(clock.elapsed()); };
    // Started before the timer, so the measured time can only be longer than the period, not
    // shorter.
    clock.start();
    timer.SetInterval(Period);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !at.empty(); }, 5000));
    // The clock reports whole milliseconds, so one is allowed for rounding.
    EXPECT_GE(at.front(), Period - 1) << "a tick came before one full period";
    // Keep the loop busy for five periods: afterwards one tick falls due, not five.
    at.clear();
    const qint64 busyUntil = clock.elapsed() + qint64(5) * Period;
    while (clock.elapsed() < busyUntil) { }
    // Lets the overdue tick through but lasts only 20 ms, a fifth of a period. Stored-up ticks
    // would all arrive now and raise the count.
    QTest::qWait(Period / 5);
    EXPECT_EQ(at.size(), 1u);
    // The handler refers to the list and the clock, which are declared after the timer and
    // destroyed before it, so the ticks end here.
    timer.SetInterval(0);
}

// A window colour that clashes with a drawing colour: the error box first, then the
// window at its stored size without a picture, and the buttons still work.
class ClashingScheme : public FormFixture {
protected:
    QPalette original;
    // The palette must change before the window loads, because the colour check happens during
    // loading.
    void SetUp() override
    {
        original = QApplication::palette();
        QPalette clash = original;
        clash.setColor(QPalette::Button, QColor(0, 255, 255)); // aqua, a face colour
        QApplication::setPalette(clash);
        load();
    }
    // The palette belongs to the whole application, so it is put back for the tests that follow,
    // after the fixture has cleaned up.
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
    EXPECT_EQ(startupBox.title, applicationTitle());
    EXPECT_EQ(startupBox.icon, QMessageBox::Critical);
    EXPECT_EQ(startupBox.buttonCount, 1);
    EXPECT_TRUE(startupBox.okButton);

    EXPECT_EQ(form->windowTitle(), "DEMO");
    // The size stored with the form, not the 180 by 276 of a normal start: the error comes before
    // the layout around the picture is made.
    EXPECT_EQ(form->size(), QSize(661, 451));
    EXPECT_EQ(form->Button1->geometry(), QRect(40, 352, 75, 25));
    EXPECT_EQ(form->Button2->geometry(), QRect(40, 383, 75, 25));
    EXPECT_EQ(form->Button1->text(), "Start");
    EXPECT_EQ(form->Button2->text(), "Ansicht");
    EXPECT_FALSE(form->Button2->isEnabled());
    EXPECT_EQ(Image->size(), QSize(0, 0));
    EXPECT_FALSE(Image->Picture().hasBitmap());
    EXPECT_EQ(Image->accessibleName(), "Kein Bild");

    click(form->Button1);
    EXPECT_EQ(form->Button1->text(), "Stop");
    EXPECT_TRUE(form->Button2->isEnabled());
    EXPECT_TRUE(tick()); // draws onto nothing, and nothing breaks
    click(form->Button1);
    EXPECT_TRUE(tick());
    EXPECT_EQ(form->Button1->text(), "Start");
    EXPECT_FALSE(form->Button2->isEnabled());
    EXPECT_EQ(Image->size(), QSize(0, 0));
    EXPECT_EQ(Image->accessibleName(), "Kein Bild") << "ticks onto no picture show nothing";
}

struct TitleCase {
    const char *path;
    const char *title;
};

class TitleRule : public ::testing::TestWithParam<TitleCase> { };

TEST_P(TitleRule, ComesFromTheProgramFileName)
{
    EXPECT_EQ(applicationTitleFor(GetParam().path), QString::fromUtf8(GetParam().title));
}

// The folder goes, the name is cut at its first dot, and all letters but the first become small.
// So "/a.b/ÄRGER.v2.x" gives "Ärger", "prism-demo" keeps its small p, and ".hidden" leaves nothing
// before the dot.
INSTANTIATE_TEST_SUITE_P(ProgramFiles, TitleRule,
                         ::testing::Values(TitleCase{"/usr/bin/prism-demo", "prism-demo"},
                                           TitleCase{"/opt/x/Prism-Demo.bin", "Prism-demo"},
                                           TitleCase{"PROJECT1.EXE", "Project1"}, TitleCase{"/a.b/ÄRGER.v2.x", "Ärger"},
                                           TitleCase{"/tmp/.hidden", ""}));

struct PeriodCase {
    const char *message;
    const char *shown;
};

class PeriodRule : public ::testing::TestWithParam<PeriodCase> { };

// The last character's code is compared with that of the full stop. An exclamation mark and a
// comma lie below it and stay as they are; a slash, digits and letters, ü included, lie above it
// and get one. An empty message stays empty.
TEST_P(PeriodRule, AddsAFullStopOnlyAfterCharactersAboveIt)
{
    EXPECT_EQ(displayedMessage(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PeriodRule,
    ::testing::Values(PeriodCase{"Nicht genügend Timer verfügbar", "Nicht genügend Timer verfügbar."},
                      PeriodCase{"erlaubt!", "erlaubt!"}, PeriodCase{"Ende.", "Ende."}, PeriodCase{"Liste,", "Liste,"},
                      PeriodCase{"Pfad/", "Pfad/."}, PeriodCase{"3,00", "3,00."}, PeriodCase{"Größe ü", "Größe ü."},
                      PeriodCase{"", ""}));

TEST(ErrorDisplay, ShowsTheGermanStepMessageUnchanged)
{
    if (!LocaleGuard::available("de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed on this machine";
    LocaleGuard german("de_DE.UTF-8");
    // An empty name takes the locale from the environment, so the German settings must be in place
    // first.
    std::setlocale(LC_ALL, ""); // as a program started under German settings has it
    Picture picture;
    Scene s;
    s.Image = &picture;
    // The message is built inside the handler, while the German locale still applies; that is
    // where the comma in "3,00" comes from.
    const ErrorBox box = catchErrorBox([&] { runHandler([&] { config(s, Bg, 3.0f); }); });
    // The locale holds for the whole process, so it is reset before the checks and the tests that
    // follow.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "3,00 für \"Step\" ist nicht erlaubt!");
    EXPECT_EQ(box.title, applicationTitle());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

TEST(ErrorDisplay, AnErrorInAHandlerEndsOnlyThatHandler)
{
    bool after = false;
    const ErrorBox box = catchErrorBox([&] {
        runHandler([] { throw Exception("kaputt"); });
        // Reached only if runHandler turns the exception into a box and returns normally.
        after = true;
    });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "kaputt.");
    EXPECT_TRUE(after);
}

// The picture control's transparency on a bitmap whose corners differ: only pixels of the
// bottom-left pixel's colour are left out. (In the program's own frames every corner holds
// the background, so they cannot tell the corners apart.)
TEST(PictureControl, LeavesOutExactlyThePixelsOfTheBottomLeftPixelsColour)
{
    QWidget window;
    auto *view = new ImageView(&window);
    view->SetAutoSize(true);
    const TColor key = rgbColor(10, 20, 30);
    const TColor other = rgbColor(200, 100, 50);
    // The bottom-left pixel holds the key colour, which occurs five times; those five must vanish
    // and the other seven stay. Going by the top-left pixel would remove the other colour instead.
    const std::vector<std::vector<TColor>> rows{
        {other, key, other, key},
        {key, other, Scene::TopColor, other},
        {key, key, other, Scene::Aqua},
    };
    Bitmap &b = view->Picture().bitmap();
    b.Canvas().Brush.Color = other;
    b.SetWidth(4);
    b.SetHeight(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b.scanline(y)[x] = rows[std::size_t(y)][std::size_t(x)];
    // The loop writes straight into the rows, so the change is announced once, after the last
    // pixel.
    b.notifyChanged();

    // The bitmap stays the same for both passes, so switching transparency alone must renew the
    // displayed image.
    for (bool transparent : {false, true}) {
        view->SetTransparent(transparent);
        const QImage &shown = view->displayImage();
        ASSERT_EQ(shown.size(), QSize(4, 3));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const TColor c = rows[std::size_t(y)][std::size_t(x)];
                // A left-out pixel is 0 in all four channels, alpha included, not just black.
                const QRgb expected = transparent && c == key ? 0u : toQRgb(c);
                EXPECT_EQ(shown.pixel(x, y), expected)
                    << "pixel " << x << "," << y << (transparent ? " transparent" : "");
            }
        }
    }
}

} // namespace
