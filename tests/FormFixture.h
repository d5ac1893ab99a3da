// A freshly loaded program on the Qt side, for what only Qt shows: the module-level state at
// its load values and a new main window, shown on the test's platform, with the error box at
// start-up caught as the side's driver catches it (side/Side.h).
#pragma once

#include "Unit1/Unit1.h"
#include "platform/qt/QtNative.h"
#include "side/Side.h"
#include "side/TestTimer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

class FormFixture : public ::testing::Test {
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    }
    void TearDown() override
    {
        form.reset();
        Form1 = nullptr;
    }

    // The window and the controls as the user meets them.
    QWidget *window() const { return nativeWidget(*form); }
    QSize clientSize() const { return {form->ClientWidth(), form->ClientHeight()}; }
    static QRect shownAt(const TControl &control) { return nativeWidget(control)->geometry(); }
    void click(TButton *b) { QTest::mouseClick(nativeWidget(*b), Qt::LeftButton); }
    bool tick() { return timer->deliverTickNow(); }
};
