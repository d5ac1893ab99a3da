// A freshly loaded program on a side of the platform layer: the module-level state at its
// load values and a new main window, shown. Buttons are pressed as the user presses them,
// through the side (Side.h), and the error box at start-up is caught.
#pragma once

#include "Side.h"
#include "Unit1/Unit1.h"

#include <gtest/gtest.h>

#include <memory>

// A timer that counts the system timers it starts and can be told to find none. Unless told
// to follow the clock, it ticks only when the test says so, so that letting the loop run
// (to paint, say) brings no tick the test did not ask for.
class TestTimer : public TTimer {
public:
    bool exhausted = false;
    bool followsClock = false;
    int starts = 0;

protected:
    bool startSystemTimer(std::uint32_t milliseconds) override
    {
        if (exhausted)
            return false;
        ++starts;
        return !followsClock || TTimer::startSystemTimer(milliseconds);
    }
};

class WindowFixture : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form;
    TestTimer *timer = nullptr;
    side::ErrorBoxSeen startupBox;

    void load()
    {
        scene = Scene{};
        Image = nullptr;
        timer = new TestTimer;
        startupBox = side::catchErrorBox([this] { form = std::make_unique<TForm1>(timer); });
        Form1 = form.get();
        form->Show();
        ASSERT_TRUE(side::waitFor([this] { return side::seen(*form).visible; }, 5000));
        side::settle();
    }
    void TearDown() override
    {
        form.reset();
        Form1 = nullptr;
    }

    void click(TButton *b) { side::press(*b); }
    bool tick() { return timer->deliverTickNow(); }
};
