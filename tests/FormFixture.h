// A freshly loaded program on the Qt side: the module-level state at its load values and a
// new main window, shown on the test's platform. Also catches the error box without
// blocking, and presses buttons as a user does, through their widgets.
#pragma once

#include "Unit1/Unit1.h"
#include "platform/qt/QtNative.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// A timer that counts the system timers it starts and can be told to find none.
class TestTimer : public TTimer {
public:
    bool exhausted = false;
    int starts = 0;

protected:
    bool startSystemTimer(std::uint32_t milliseconds) override
    {
        if (exhausted)
            return false;
        ++starts;
        return TTimer::startSystemTimer(milliseconds);
    }
};

struct ErrorBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton *>::size_type buttonCount = 0;
    bool okButton = false;
    bool modal = false;
};

// Runs `action`; if it opens the error box, records what the box shows and presses OK.
inline ErrorBox catchErrorBox(const std::function<void()> &action)
{
    ErrorBox seen;
    QObject guard; // cancels the check if the action returns without a box
    QTimer::singleShot(0, &guard, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttonCount = box->buttons().size();
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        seen.modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    action();
    return seen;
}

class FormFixture : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form;
    TestTimer *timer = nullptr;
    ErrorBox startupBox;

    void load()
    {
        scene = Scene{};
        Image = nullptr;
        timer = new TestTimer;
        startupBox = catchErrorBox([this] { form = std::make_unique<TForm1>(timer); });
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
