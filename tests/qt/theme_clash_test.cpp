// A real desktop colour scheme (the qt6ct platform theme with a scheme file) whose button
// face is aqua, one of the face colours: the window colour comes from the scheme, and the
// window starts with the error box.
#include "QtWindowFixture.h"
#include "platform/Application.h"

namespace {

class ThemeClash : public QtWindowFixture { };

TEST_F(ThemeClash, TheSchemesButtonFaceIsTheWindowColourAndClashes)
{
    ASSERT_EQ(ColorToRGB(clBtnFace), rgbColor(0, 255, 255))
        << "the qt6ct theme was not loaded; platform theme: " << qgetenv("QT_QPA_PLATFORMTHEME").toStdString();
    load();
    EXPECT_TRUE(startupBox.shown);
    EXPECT_EQ(startupBox.text, "Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!");
    EXPECT_TRUE(startupBox.errorIcon);
    EXPECT_EQ(startupBox.title, Application->Title());
    EXPECT_EQ(clientSize(), QSize(661, 451));
    EXPECT_FALSE(Image->Picture().hasBitmap());
}

} // namespace
