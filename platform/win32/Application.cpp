// The Win32 side of the application: common controls in the system's look, the message
// loop with the keyboard handling of a dialog, MessageBoxW as the error display, and the
// program file from the module. The program's icon is its MAINICON resource, drawn by the
// core when the program was built.
#include "Win32.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Forms.h"

#include <commctrl.h>
#include <objbase.h>

namespace {

// Enter presses the focused push button, as Space does.
bool pressFocusedButton(const MSG &msg, HWND form)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN)
        return false;
    HWND focus = GetFocus();
    if (!focus || !IsChild(form, focus) || !(SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
        return false;
    SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
}

} // namespace

void TApplication::Initialize()
{
    // The buttons of common controls 6 (from the manifest): the system's own look.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The picture's accessible object reaches screen readers through COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void TApplication::SetIcon(const IconDrawer &)
{
    // Windows takes the icon from the program file (MAINICON), for the window, the task bar
    // and Explorer alike.
}

bool TApplication::runLoop(TForm &mainForm)
{
    mainForm.Show();
    HWND form = formWindow(mainForm);
    MSG msg;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return true;
            // Tab and Shift+Tab move between the controls, Space presses a button.
            if (form && IsWindow(form) && (pressFocusedButton(msg, form) || IsDialogMessageW(form, &msg)))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The queue is empty, and paints are done: wait for the next message or tick.
        waitForMessagesOrTicks(INFINITE);
    }
}

void TApplication::finish()
{
    CoUninitialize();
}

void TApplication::ShowException(const std::string &message)
{
    enterModalLoop();
    MessageBoxW(GetActiveWindow(), wide(displayedMessage(message)).c_str(), wide(Title()).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    leaveModalLoop();
}

std::string programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string lowerCase(const std::string &text)
{
    std::wstring w = wide(text);
    if (!w.empty())
        CharLowerBuffW(w.data(), DWORD(w.size()));
    return utf8(w);
}
