// What only the Qt side shows of the main window: the title bar's buttons as window flags,
// the captions' font, and a frame that the user can drag without moving anything inside.
#include "QtWindowFixture.h"

namespace {

class QtWindow : public QtWindowFixture {
protected:
    void SetUp() override { load(); }
};

TEST_F(QtWindow, HasOnlyTheSystemMenuAndCloseButtonAndTheStoredFont)
{
    const Qt::WindowFlags flags = window()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window()->minimumSize(), QSize(0, 0)); // the frame stays sizeable
    EXPECT_EQ(window()->size(), QSize(180, 276));
    EXPECT_EQ(window()->font().pointSize(), 8);
}

TEST_F(QtWindow, KeepsItsLayoutWhenTheUserResizesIt)
{
    window()->resize(400, 500); // as the user drags the frame
    QApplication::processEvents();
    EXPECT_EQ(shownAt(*Image), QRect(19, 20, 141, 146));
    EXPECT_EQ(shownAt(*form->Button1), QRect(52, 186, 75, 25));
    EXPECT_EQ(clientSize(), QSize(180, 276)) << "the size the program set";
    window()->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(shownAt(*form->Button2), QRect(52, 231, 75, 25));
}

} // namespace
