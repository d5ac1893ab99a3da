// The application's error display on the Qt side: the title from the program file, the "."
// rule, the box itself, and an error that ends only its handler.
#include "QtWindowFixture.h"
#include "core/LocaleGuard.h"
#include "platform/Application.h"
#include "platform/Exception.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

namespace {

constexpr TColor Bg = rgbColor(0xEF, 0xEF, 0xEF);

struct TitleCase {
    const char *path;
    const char *title;
};

class TitleRule : public ::testing::TestWithParam<TitleCase> { };

TEST_P(TitleRule, ComesFromTheProgramFileName)
{
    EXPECT_EQ(applicationTitleFor(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(ProgramFiles, TitleRule,
                         ::testing::Values(TitleCase{"/usr/bin/prism-demo", "prism-demo"},
                                           TitleCase{"/opt/x/Prism-Demo.bin", "Prism-demo"},
                                           TitleCase{"PROJECT1.EXE", "Project1"},
                                           TitleCase{"C:\\Programme\\DEMO\\PRISM-DEMO.EXE", "Prism-demo"},
                                           TitleCase{"/a.b/ÄRGER.v2.x", "Ärger"}, TitleCase{"/tmp/.hidden", ""}));

struct PeriodCase {
    const char *message;
    const char *shown;
};

class PeriodRule : public ::testing::TestWithParam<PeriodCase> { };

TEST_P(PeriodRule, AddsAFullStopOnlyAfterCharactersAboveIt)
{
    EXPECT_EQ(displayedMessage(GetParam().message), GetParam().shown);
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
    std::setlocale(LC_ALL, ""); // as a program started under German settings has it
    Picture picture;
    Scene s;
    s.Image = &picture;
    const side::ErrorBoxSeen box = side::catchErrorBox([&] { runHandler([&] { config(s, Bg, 3.0f); }); });
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "3,00 für \"Step\" ist nicht erlaubt!");
    EXPECT_EQ(box.title, Application->Title());
    EXPECT_TRUE(box.errorIcon);
}

TEST(ErrorDisplay, AnErrorInAHandlerEndsOnlyThatHandler)
{
    bool after = false;
    const side::ErrorBoxSeen box = side::catchErrorBox([&] {
        runHandler([] { throw Exception("kaputt"); });
        after = true;
    });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "kaputt.");
    EXPECT_TRUE(after);
}

// A screen reader reads out an alert's labels that cannot take focus, and skips the others
// as controls of their own: the message must be one it reads.
TEST(ErrorDisplay, TheMessageIsALabelThatAScreenReaderReadsOut)
{
    std::vector<std::string> readOut;
    bool shown = false;
    QObject guard; // cancels the check if no box comes
    QTimer::singleShot(0, &guard, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = true;
        for (QLabel *label : box->findChildren<QLabel *>()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
            if (label->isVisible() && accessible && !accessible->state().focusable)
                readOut.push_back(accessible->text(QAccessible::Name).toStdString());
        }
        box->button(QMessageBox::Ok)->click();
    });
    Application->ShowException("Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt");
    EXPECT_TRUE(shown);
    const std::string message = "Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt.";
    std::string labels;
    for (const std::string &text : readOut)
        labels += " \"" + text + "\"";
    EXPECT_NE(std::find(readOut.begin(), readOut.end(), message), readOut.end())
        << "the labels that cannot take focus:" << labels;
}

} // namespace
