// A form: a top-level window whose client area holds controls (Controls.h). Part of the
// contract between the program and each side of the platform layer; a side defines the
// members marked "side" over its own toolkit.
#pragma once

#include "Color.h"
#include "Controls.h"
#include "SystemColors.h"

#include <string>

// The buttons of a form's title bar besides its caption.
struct TBorderIcons {
    bool SystemMenu = true; // the window menu, and with it the close button
    bool Minimize = true;
    bool Maximize = true;
};

// Where a form first appears.
enum class TPosition { poDesigned, poScreenCenter };
using enum TPosition;

// What a form is made from before its OnCreate runs: its stored description.
struct TFormDescription {
    std::string Caption;
    TBorderIcons BorderIcons;
    TPosition Position = poDesigned;
    int Left = 0;
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TColor Color = clBtnFace;
    // The controls' captions: a face, and a character height in pixels at 96 dots per inch.
    std::string FontName;
    int FontHeight = 11;
};

class TForm : public TComponent {
public:
    // side: creates the window, hidden, with everything in `description` but the controls.
    explicit TForm(const TFormDescription &description);
    // side: frees the controls, then the window.
    ~TForm() override;

    const std::string &Caption() const { return m_description.Caption; }
    // The window colour: the background behind the controls, resolved by ColorToRGB.
    TColor Color() const { return m_description.Color; }
    const TFormDescription &description() const { return m_description; }

    // side: the size of the client area; setting one changes the window's outer size by the
    // same amount. Nothing inside moves when the size changes.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    // Painting through an off-screen buffer, so that nothing flickers. Every side paints
    // that way anyway; the property is kept for the description's sake.
    bool DoubleBuffered() const { return m_doubleBuffered; }
    void SetDoubleBuffered(bool on) { m_doubleBuffered = on; }

    // side: shows the window; the first time, in its place (centred with its frame on the
    // work area of its screen for poScreenCenter), before anyone sees it.
    void Show();
    // side: closes the window as the user would; when it is the main form, the event loop
    // ends.
    void Close();
    bool Visible() const;

    struct Native;
    Native &native() const { return *m_native; }

private:
    struct NativeDeleter {
        void operator()(Native *native) const;
    };

    TFormDescription m_description;
    bool m_doubleBuffered = false;
    std::unique_ptr<Native, NativeDeleter> m_native;
};
