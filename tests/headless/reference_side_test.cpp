// The reference side's own duties, which the contract's suite cannot reach through a side's
// driver: Application->Run(), as the program calls it, and a centred form shown again after
// the user moved it. Read back from the tests' window system (side/Recorder.h).
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/headless/Headless.h"
#include "side/Recorder.h"

#include <gtest/gtest.h>

namespace {

TFormDescription centredForm()
{
    TFormDescription d;
    d.Caption = "Prüfung";
    d.Position = poScreenCenter;
    d.ClientWidth = 180;
    d.ClientHeight = 276;
    d.Color = rgbColor(0xC0, 0xC8, 0xD0);
    return d;
}

// The main form as the program builds one: a picture drawn before the loop runs, and a
// button that the user pressed before the window came (a press the window system queued).
// It notes what its picture showed when it was freed.
struct MainForm : TForm {
    MainForm() : TForm(centredForm())
    {
        picture = new TImage(this);
        picture->SetBounds(10, 10, 20, 20);
        picture->SetAutoSize(true);
        picture->Picture().bitmap().SetWidth(20);
        picture->Picture().bitmap().SetHeight(20);
        picture->Picture().bitmap().Canvas().Brush.Color = rgbColor(0x11, 0x22, 0x33);
        picture->Picture().bitmap().Canvas().FillRect({0, 0, 20, 20});
        button = new TButton(this);
        button->SetBounds(10, 40, 75, 25);
        recorder::queuePress(headless::widgetOf(*button));
    }
    ~MainForm() override
    {
        const recorder::Widget &seen = recorder::widget(headless::widgetOf(*picture));
        *paintsWhenFreed = seen.paints;
        *shownPixels = seen.shown;
    }
    TImage *picture;
    TButton *button;
    // Outside the form, which Run frees.
    long *paintsWhenFreed = nullptr;
    std::vector<std::uint32_t> *shownPixels = nullptr;
};

TEST(ReferenceSideRun, ShowsTheMainFormBeforeHandlingTheQueueAndPaintsItBeforeFreeingIt)
{
    int presses = 0;
    long paintsWhenFreed = 0;
    std::vector<std::uint32_t> shownPixels;
    MainForm *form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(Application->MainForm(), form);
    form->paintsWhenFreed = &paintsWhenFreed;
    form->shownPixels = &shownPixels;
    bool shownWhenPressed = false;
    form->button->OnClick = [&, form](TObject *) {
        shownWhenPressed = recorder::window(headless::windowOf(*form)).shown;
        ++presses;
    };
    Application->Run();
    EXPECT_EQ(Application->MainForm(), nullptr) << "Run did not free the main form";
    EXPECT_EQ(presses, 1) << "Run did not handle the queued press";
    EXPECT_TRUE(shownWhenPressed) << "Run handled the queue before it showed the main form";
    EXPECT_GE(paintsWhenFreed, 1) << "Run freed the main form before its picture was painted";
    EXPECT_EQ(shownPixels, std::vector<std::uint32_t>(400, 0xFF112233u)) << "the picture painted is not the one drawn";
}

TEST(ReferenceSideForm, ACentredFormShownAgainStaysWhereTheUserMovedIt)
{
    TForm form(centredForm());
    form.Show();
    headless::processEvents();
    const recorder::Window &window = recorder::window(headless::windowOf(form));
    const Point centred{(recorder::WorkArea.right - 180) / 2, (recorder::WorkArea.bottom - 276) / 2};
    EXPECT_EQ(window.position, centred) << "not centred when first shown";
    const Point moved{30, 40}; // where the user dragged it
    headless::moveWindow(headless::windowOf(form), moved);
    form.Close();
    headless::processEvents();
    EXPECT_FALSE(window.shown);
    form.Show();
    headless::processEvents();
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.position, moved) << "shown again, the form was moved back to the centre";
}

} // namespace
