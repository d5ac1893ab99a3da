// The application: start-up, the main form, the event loop and the error display. Part of
// the contract between the program and each side of the platform layer; a side defines the
// members marked "side:".
//
// The process's locale: the program starts in the C locale and sets none itself. It reads
// the user's decimal separator through decimalSeparator() (RegionalSettings.h), and writes
// its numbers with formatFixed, which prints them with the C library and puts that separator
// in place of the full stop; so the global LC_NUMERIC must be either "C" or the user's own,
// whose separator decimalSeparator() gives anyway. A toolkit may set the user's locale as it
// starts: Qt does on Unix, in QApplication's constructor (setlocale(LC_ALL, "")), and GTK
// does in its initialisation unless told not to. A side may leave that as it is, when its
// decimalSeparator() reads the same settings; it must not set a locale of other settings.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class TForm;

// The program's icon, drawn on demand at `size` x `size` pixels: premultiplied RGBA, four
// bytes (red, green, blue, alpha) a pixel, row by row.
using IconPixels = std::vector<std::uint8_t>;
using IconDrawer = std::function<IconPixels(int size)>;
// The sizes in which the icon is drawn, for a window manager, a task bar and installed
// icons alike: the usual hicolor sizes, 16 to 256 pixels.
constexpr std::array<int, 8> IconSizes{16, 22, 24, 32, 48, 64, 128, 256};

class TApplication {
public:
    // side: readies the toolkit. The command line is not read.
    void Initialize();
    // side: the icon that the program's windows carry, drawn in each of IconSizes, where the
    // side does not take it from the program file itself.
    void SetIcon(const IconDrawer &drawIcon);

    // Builds a form; the first form built becomes the main form. Its OnCreate runs inside
    // its constructor; an error there ends OnCreate, goes to the error display, and
    // start-up goes on.
    template<typename Form> void CreateForm(Form *&reference)
    {
        reference = new Form;
        if (!m_mainForm)
            m_mainForm = reference;
    }
    TForm *MainForm() const { return m_mainForm; }

    // Shows the main form and dispatches events until it is closed; then frees it, and the
    // toolkit ends. Without a main form the toolkit ends at once.
    void Run();

    // The title of the error display: the program file's name, see applicationTitleFor.
    std::string Title() const;

    // side: shows displayedMessage(message) (UTF-8) in a modal box with Title() as its
    // title, the error (stop) icon and one button, "OK", and waits until the user closes it.
    void ShowException(const std::string &message);
    // Shows the error being handled; an error without a message gets a generic one.
    void HandleException(const std::exception_ptr &error);

private:
    // side: shows the form and dispatches events until it is closed; returns false where the
    // loop is not the program's own (a browser's), which goes on after Run has returned.
    bool runLoop(TForm &mainForm);
    // side: ends the toolkit, once the main form is gone.
    void finish();

    TForm *m_mainForm = nullptr;
};

extern TApplication *Application;

// Runs an event handler; an error it raises is shown by the error display, and the caller
// goes on.
void runHandler(const std::function<void()> &handler);

// The application title from the program file's path: the name without its directory, cut
// before its first ".", with every character after the first in lower case.
std::string applicationTitleFor(const std::string &programPath);
// side: this process's program file.
std::string programPath();
// side: `text` (UTF-8) in lower case, as the system's own rules have it.
std::string lowerCase(const std::string &text);

// The message as the box shows it: a "." is added only when the last character's code lies
// above that of ".", so texts ending in "!" or "." stay as they are.
std::string displayedMessage(const std::string &message);
