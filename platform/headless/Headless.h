// The reference side of the platform layer, the one to copy when starting a new side
// (docs/adding-a-side.md). A side is one folder: its Side.cmake, which lists its files, and
// one file per header of the contract that it serves, each defining that header's members of
// this list (the shared part in platform/*.cpp does the rest). Beside them a side may keep
// files of its own (a window system's placement, a bridge to assistive technology), and one
// header, such as this one, that gives its test driver (tests/side/<side>.cpp) the native
// window and widgets behind a form and its controls. Beside its declaration, the contract's
// header marks each member "side:" and says its duty in full; a test holds this list, those
// marks and every side's folder together.
//
// side checklist:
//   Forms.h
//     TForm::Native                     the window
//     TForm::createNative               creates the window, hidden, as the description has it
//     TForm::NativeDeleter              frees the window; its controls are gone already
//     TForm::nativeClientSizeChanged    resizes the client area to ClientWidth x ClientHeight
//     TForm::nativeShow                 shows the window; the first time, placed as Position asks
//     TForm::nativeClose                closes the window as its close button does
//     TForm::Visible                    whether the window is shown
//   Controls.h
//     TControl::Native                  the widget of a button or a picture
//     TControl::NativeDeleter           frees the widget; its form's window may be gone already
//     TControl::nativeBoundsChanged     moves or resizes the widget to the bounds, scaled
//     TButton::createNative             a push button in the form's window that calls clicked()
//     TButton::nativeCaptionChanged     shows the caption
//     TButton::nativeEnabledChanged     greys the button, or makes it react again
//     TImage::createNative              a picture in the form's window that paints screenPixels
//     TImage::nativeRepaint             repaints the picture once the event loop is next idle
//     TImage::nativeAccessibleTextChanged  tells assistive technology, and has it say the change
//   Timer.h
//     TTimer::Native                    what the side keeps of a timer
//     TTimer::createNative              what the side needs before a system timer can start
//     TTimer::NativeDeleter             frees it; the system timer is stopped already
//     TTimer::startSystemTimer          starts the system timer, or says there is none
//     TTimer::stopSystemTimer           stops it; no tick comes after it
//   Application.h
//     TApplication::Initialize          readies the toolkit
//     TApplication::SetIcon             the icon of the program's windows
//     TApplication::ShowException       the modal error box
//     TApplication::runLoop             shows the main form and dispatches events until it closes
//     TApplication::finish              ends the toolkit
//     programPath                       this process's program file
//     lowerCase                         text in lower case, by the system's rules
//   SystemColors.h
//     systemColor                       the desktop's colour for a system colour
//   RegionalSettings.h
//     decimalSeparator                  the user's decimal separator
//
// This side's window system has no screen; the tests provide it (WindowSystem.h).
#pragma once

#include "WindowSystem.h"

class TControl;
class TForm;

namespace headless {

// The window of a form, into which its controls go, and the widget of a control: for the
// side's own files, and for tests that drive the side as a user would.
Handle windowOf(const TForm &form);
Handle widgetOf(const TControl &control);

} // namespace headless
