// The web side's painting (platform/web/PaintSchedule.h), given the orders of events that a
// page gives only now and then, with a browser that notes what it is asked: each tick paints
// what it changed and nothing of earlier ticks; a change of the browser's colours asks for a
// frame, which a tick that paints the picture first cancels; a freed picture is painted by
// neither.
#include "platform/web/PaintSchedule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Picture = const char *;

struct FakeBrowser {
    std::vector<std::string> painted;
    std::map<long, Picture> frames; // asked for and neither run nor cancelled
    long lastFrame = 0;
    PaintSchedule<Picture> schedule{{
        [this](Picture p) {
            frames[++lastFrame] = p;
            return lastFrame;
        },
        [this](long frame) { EXPECT_EQ(frames.erase(frame), 1u) << "a frame cancelled that was not pending"; },
        [this](Picture p) { painted.emplace_back(p); },
    }};

    // The browser's next animation frame: the frames pending run.
    void animationFrame()
    {
        const auto pending = frames;
        frames.clear();
        for (const auto &[frame, picture] : pending)
            schedule.frameRuns(picture);
    }
    // A tick whose handler calls `handler` with the schedule.
    template<typename Handler> void tick(Handler handler)
    {
        schedule.beginTick();
        handler(schedule);
        schedule.endTick();
    }
    std::vector<std::string> takePainted() { return std::exchange(painted, {}); }
};

using Painted = std::vector<std::string>;

const Picture a = "a", b = "b";

TEST(PaintSchedule, ATickPaintsWhatItChangedOnceAndNothingOfEarlierTicks)
{
    FakeBrowser browser;
    browser.tick([](auto &s) {
        s.repaint(a);
        s.repaint(b);
        s.repaint(a);
    });
    EXPECT_EQ(browser.takePainted(), (Painted{"a", "b"}));
    browser.tick([](auto &s) { s.repaint(b); });
    EXPECT_EQ(browser.takePainted(), (Painted{"b"})) << "a picture of an earlier tick was painted again";
    browser.tick([](auto &) {});
    EXPECT_EQ(browser.takePainted(), Painted{});
    EXPECT_TRUE(browser.frames.empty()) << "a tick asked for an animation frame";
}

TEST(PaintSchedule, APictureFreedBetweenTicksOrInTheTickIsNotPainted)
{
    FakeBrowser browser;
    browser.tick([](auto &s) { s.repaint(a); });
    browser.takePainted();
    browser.schedule.freed(a);
    browser.tick([](auto &s) { s.repaint(b); });
    EXPECT_EQ(browser.takePainted(), (Painted{"b"}));
    browser.tick([](auto &s) {
        s.repaint(a);
        s.repaint(b);
        s.freed(a);
    });
    EXPECT_EQ(browser.takePainted(), (Painted{"b"})) << "a picture freed in the tick that changed it was painted";
}

TEST(PaintSchedule, AChangeOutsideATickAsksForOneFrame)
{
    FakeBrowser browser;
    browser.schedule.repaint(a);
    browser.schedule.repaint(a);
    EXPECT_EQ(browser.frames.size(), 1u);
    EXPECT_EQ(browser.takePainted(), Painted{}) << "painted before its frame";
    browser.animationFrame();
    EXPECT_EQ(browser.takePainted(), (Painted{"a"}));
    browser.schedule.repaint(a);
    EXPECT_EQ(browser.frames.size(), 1u) << "no frame asked for after the last one ran";
}

TEST(PaintSchedule, ATickAfterAChangeOfColoursPaintsThePictureOnceAndItsFrameNot)
{
    FakeBrowser browser;
    browser.schedule.repaintAll({a, b});
    browser.tick([](auto &s) { s.repaint(a); });
    EXPECT_EQ(browser.takePainted(), (Painted{"a"}));
    browser.animationFrame();
    EXPECT_EQ(browser.takePainted(), (Painted{"b"})) << "the picture that the tick painted was painted again";
}

TEST(PaintSchedule, APictureFreedBeforeItsFrameIsNotPaintedByIt)
{
    FakeBrowser browser;
    browser.schedule.repaintAll({a, b});
    browser.schedule.freed(a);
    browser.animationFrame();
    EXPECT_EQ(browser.takePainted(), (Painted{"b"})) << "a frame painted a freed picture";
}

TEST(PaintSchedule, ATickWithinATickLeavesThePaintingToTheOuter)
{
    FakeBrowser browser;
    browser.tick([&](auto &s) {
        s.repaint(a);
        browser.tick([](auto &inner) { inner.repaint(b); });
        EXPECT_EQ(browser.painted, Painted{}) << "the inner tick painted";
    });
    EXPECT_EQ(browser.takePainted(), (Painted{"a", "b"}));
}

} // namespace
