// The reference side of the application: no toolkit to ready and no icon to show; the error
// box is the window system's.
#include "Headless.h"

#include "platform/Application.h"
#include "platform/Forms.h"

#include <algorithm>
#include <cctype>

void TApplication::Initialize()
{
}

void TApplication::SetIcon(const IconDrawer &)
{
}

bool TApplication::runLoop(TForm &mainForm)
{
    // There is no user to close the window: the loop handles what is queued and ends.
    mainForm.Show();
    headless::processEvents();
    return true;
}

void TApplication::finish()
{
}

void TApplication::ShowException(const std::string &message)
{
    headless::showErrorBox(Title(), displayedMessage(message));
}

std::string programPath()
{
    return "prism-demo";
}

std::string lowerCase(const std::string &text)
{
    // ASCII only; other characters stay as they are.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(c < 0x80 ? std::tolower(c) : c); });
    return lower;
}
