// config: the fixed scene values, the colour and step checks, their German messages, and
// what a failure leaves behind.
#include "LocaleGuard.h"
#include "Unit1/Scene.h"
#include "platform/Exception.h"
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

// Runs config on fresh scenes and checks what it stores, what it refuses and how far it gets
// before refusing. configError turns a thrown Exception into a string, so a test compares one
// value and an empty string means success. Each test hangs its own Picture on the scene, and a
// picture without a bitmap shows that config stopped before preparing the surface. Tests that
// depend on the number format hold a LocaleGuard across the call.
constexpr TColor LightGrey = rgbColor(240, 240, 240);
// Compared byte for byte, so the umlaut must be encoded here as it is in the text config throws.
const std::string ClashMessage = "Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!";
const std::string StepSuffix = " für \"Step\" ist nicht erlaubt!";

// Copies the bytes because reading a float through an integer pointer is undefined behaviour;
// float must be 32 bits wide.
std::uint32_t bitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The tuple lends Scene one equality test over the listed values. A field added to Scene has to be
// added here too, or an unwanted change to it goes unnoticed.
auto fieldsOf(const Scene &s)
{
    return std::make_tuple(s.PrismHeight, s.EllipseWidth, s.EllipseHeight, s.CenterX, s.CenterY, s.Angle, s.QuarterTurn,
                           s.Step, s.AngleUnit, s.PhaseOffset, s.Background, s.Stopped, s.SeeThrough, s.Image,
                           s.CornerAngle);
}

// Runs config and returns its error message, or "" when it succeeded.
std::string configError(Scene &scene, TColor background, float step = SceneConstants::Step)
{
    try {
        // The separator is read on every call, so a LocaleGuard has to exist before configError is
        // called.
        config(scene, background, step, decimalSeparator());
    } catch (const Exception &e) {
        return e.what();
    }
    return {};
}

TEST(Config, FixesTheSceneAndPreparesAnAllBackgroundSurface)
{
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    scene.Angle = 3.0f; // config resets the rotation
    scene.QuarterTurn = 2;
    ASSERT_EQ(configError(scene, LightGrey), "");

    EXPECT_EQ(scene.PrismHeight, 100);
    EXPECT_EQ(scene.EllipseWidth, 140);
    EXPECT_EQ(scene.EllipseHeight, 46);
    EXPECT_EQ(scene.CenterX, 70);
    EXPECT_EQ(scene.CenterY, 23);
    EXPECT_EQ(scene.Step, 0.75f);
    // Bits are compared because corners are truncated to whole pixels: even a neighbouring float
    // value can move a corner by one.
    EXPECT_EQ(bitsOf(scene.AngleUnit), 0x3DD67750u);
    EXPECT_EQ(bitsOf(scene.PhaseOffset), 0x3FC90FDBu);
    EXPECT_EQ(scene.Angle, 0.0f);
    EXPECT_EQ(scene.QuarterTurn, 0);
    EXPECT_EQ(scene.Background, LightGrey);
    EXPECT_TRUE(scene.Stopped);
    EXPECT_FALSE(scene.SeeThrough);

    Bitmap &b = picture.bitmap();
    // Columns 0 to 140 take both ends of the 140-wide ellipse. The 146 rows match 46 + 100: the
    // front corner at row 45 has an edge ending at row 144, which leaves row 145 as background.
    EXPECT_EQ(b.Width(), 141);
    EXPECT_EQ(b.Height(), 146);
    EXPECT_EQ(b.pixels(), std::vector<TColor>(std::size_t{141} * 146, LightGrey));
    EXPECT_EQ(b.Canvas().Brush.Color, LightGrey);
    EXPECT_EQ(b.Canvas().Pen.Color, Scene::EdgeColor);
}

class ClashingBackground : public ::testing::TestWithParam<TColor> { };

TEST_P(ClashingBackground, IsRefusedAndOnlyBackgroundChanges)
{
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    scene.Angle = 4.5f;
    scene.QuarterTurn = 3;
    EXPECT_EQ(configError(scene, GetParam()), ClashMessage);

    // Built with the same non-default rotation, so a reset of Angle or QuarterTurn before the
    // refusal would show as a difference.
    Scene untouched;
    untouched.Image = &picture;
    untouched.Angle = 4.5f;
    untouched.QuarterTurn = 3;
    untouched.Background = GetParam();
    EXPECT_EQ(fieldsOf(scene), fieldsOf(untouched)) << "something besides Background changed";
    EXPECT_FALSE(picture.hasBitmap());
}

// Compared as resolved RGB: fuchsia, yellow, lime, aqua, orange and black.
INSTANTIATE_TEST_SUITE_P(DrawingColours, ClashingBackground,
                         ::testing::Values(rgbColor(255, 0, 255), rgbColor(255, 255, 0), rgbColor(0, 255, 0),
                                           rgbColor(0, 255, 255), rgbColor(255, 153, 0), rgbColor(0, 0, 0)));

TEST(Config, AColourOneUnitOffADrawingColourIsAccepted)
{
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    // Only blue differs from the refused orange, which shows that the colour check is exact and
    // has no tolerance.
    EXPECT_EQ(configError(scene, rgbColor(255, 153, 1)), "");
    EXPECT_EQ(picture.bitmap().pixel(0, 0), rgbColor(255, 153, 1));
}

struct StepCase {
    float step;
    bool accepted;
};

class StepVerdict : public ::testing::TestWithParam<StepCase> { };

// A step passes when it lies in 0.5 to 2.5, both ends included, and divides the 15 units of a
// quarter turn evenly: 15 / 0.75 = 20 ticks, 15 / 1.875 = 8.
TEST_P(StepVerdict, FollowsTheRangeAndWholeQuarterTurnRule)
{
    LocaleGuard c("C");
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    const std::string error = configError(scene, LightGrey, GetParam().step);
    if (GetParam().accepted) {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(picture.hasBitmap());
    } else {
        EXPECT_TRUE(error.ends_with(StepSuffix)) << error;
        EXPECT_FALSE(picture.hasBitmap());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepVerdict,
                         ::testing::Values(StepCase{0.5f, true}, StepCase{0.75f, true}, StepCase{1.0f, true},
                                           StepCase{1.25f, true}, StepCase{1.5f, true}, StepCase{1.875f, true},
                                           StepCase{2.5f, true}, StepCase{2.0f, false}, // 15 / 2 = 7.5
                                           StepCase{0.6f, false}, // single precision: just below 25
                                           StepCase{3.0f, false}, // whole, but above 2.5
                                           StepCase{0.25f, false}, // whole, but below 0.5
                                           StepCase{0.0f, false}));

// Pins the order inside config: background, dimensions and step are stored before the step is
// judged, while constants, centre, rotation reset and surface come after. Moving an assignment
// across that check breaks this test.
TEST(Config, RefusedStepLeavesTheFirstStepsDoneAndTheRestUndone)
{
    LocaleGuard c("C");
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    scene.Angle = 6.0f;
    EXPECT_EQ(configError(scene, LightGrey, 3.0f), "3.00" + StepSuffix);
    EXPECT_EQ(scene.Background, LightGrey);
    EXPECT_EQ(scene.PrismHeight, 100);
    EXPECT_EQ(scene.EllipseWidth, 140);
    EXPECT_EQ(scene.EllipseHeight, 46);
    EXPECT_EQ(scene.Step, 3.0f);
    // Zero is what the fresh scene started with, so these values show that the later assignments
    // never ran.
    EXPECT_EQ(scene.PhaseOffset, 0.0f);
    EXPECT_EQ(scene.AngleUnit, 0.0f);
    EXPECT_EQ(scene.CenterX, 0);
    EXPECT_EQ(scene.CenterY, 0);
    EXPECT_EQ(scene.Angle, 6.0f);
    EXPECT_FALSE(picture.hasBitmap());
}

struct MessageCase {
    const char *locale;
    float step;
    std::string prefix;
};

class StepMessage : public ::testing::TestWithParam<MessageCase> { };

TEST_P(StepMessage, UsesTheRegionalDecimalSeparator)
{
    const MessageCase &m = GetParam();
    if (!LocaleGuard::available(m.locale))
        GTEST_SKIP() << "locale " << m.locale << " is not installed on this machine";
    // Has to outlive the configError call below, since the separator is looked up there.
    LocaleGuard guard(m.locale);
    Picture picture;
    Scene scene;
    scene.Image = &picture;
    EXPECT_EQ(configError(scene, LightGrey, m.step), m.prefix + StepSuffix);
}

// Covers both reasons for refusal, out of range (3.0) and not a whole number of steps (0.6, 2.0);
// they share one wording with two decimals.
INSTANTIATE_TEST_SUITE_P(Separators, StepMessage,
                         ::testing::Values(MessageCase{"C", 3.0f, "3.00"}, MessageCase{"de_DE.UTF-8", 3.0f, "3,00"},
                                           MessageCase{"C", 0.6f, "0.60"}, MessageCase{"de_DE.UTF-8", 0.6f, "0,60"},
                                           MessageCase{"de_DE.UTF-8", 2.0f, "2,00"}));

// The clash message has no number in it, so the locale leaves it alone.
TEST(Config, ClashMessageIsTheSameUnderEitherSeparator)
{
    for (const char *name : {"C", "de_DE.UTF-8"}) {
        // Moves on instead of skipping the test, so the result for the other locale still counts.
        if (!LocaleGuard::available(name))
            continue;
        LocaleGuard guard(name);
        Picture picture;
        Scene scene;
        scene.Image = &picture;
        EXPECT_EQ(configError(scene, Scene::Orange), ClashMessage) << name;
    }
}

} // namespace
