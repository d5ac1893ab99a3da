// The parts of the application that are the same on every side: the error display's rules
// and the running of handlers.
#include "Application.h"

#include "Exception.h"
#include "Forms.h"

namespace {
TApplication theApplication;
}

TApplication *Application = &theApplication;

void TApplication::Run()
{
    if (m_mainForm && !runLoop(*m_mainForm))
        return; // the page keeps the form, and the browser's loop runs on
    delete m_mainForm;
    m_mainForm = nullptr;
    finish();
}

std::string TApplication::Title() const
{
    return applicationTitleFor(programPath());
}

void TApplication::HandleException(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unbekannter Fehler");
    }
}

void runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
}

std::string applicationTitleFor(const std::string &programPath)
{
    // Either separator: a side may hand over a Windows path.
    const std::size_t slash = programPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return name;
    // The first character is kept whole, however many bytes it takes in UTF-8.
    std::size_t first = 1;
    while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80)
        ++first;
    return name.substr(0, first) + lowerCase(name.substr(first));
}

std::string displayedMessage(const std::string &message)
{
    // In UTF-8 a character above U+007F ends in a byte above 0x7F, so the last byte decides.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}
