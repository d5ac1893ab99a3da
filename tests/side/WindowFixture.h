// A freshly loaded program on a side of the platform layer: the module-level state at its
// load values and a new main window, shown. Buttons are pressed as the user presses them,
// through the side (Side.h), and the error box at start-up is caught.
#pragma once

#include "Side.h"
#include "TestTimer.h"
#include "Unit1/Unit1.h"

#include <gtest/gtest.h>

#include <memory>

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
        timer->followsClock = false; // a test that wants the clock says so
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
