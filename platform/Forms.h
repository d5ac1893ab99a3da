// A form: a top-level window whose client area holds controls (Controls.h), which it owns.
// Part of the contract between the program and each side of the platform layer, built as Controls.h
// describes: the shared part stores, the side carries over; members marked "side:" are the
// side's.
#pragma once

#include "Components.h"
#include "SystemColors.h"
#include "pixels/Color.h"

#include <cmath>
#include <memory>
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

    // The character height in points, for a toolkit that sizes its fonts so: 72 points an
    // inch at 96 dots per inch, to the nearest whole point.
    int fontPoints() const { return int(std::lround(FontHeight * 72.0 / 96.0)); }
};

class TForm : public TComponent {
public:
    // Creates the window, hidden, with everything in `description` but the controls.
    explicit TForm(const TFormDescription &description);
    // Frees the controls, then the window.
    ~TForm() override;

    const std::string &Caption() const { return m_description.Caption; }
    // The window colour: the background behind the controls, resolved by ColorToRGB.
    TColor Color() const { return m_description.Color; }
    const TFormDescription &description() const { return m_description; }

    // The size of the client area that the program last set (the description's until
    // then), at 96 dots per inch. The user may drag the frame to another size; that changes
    // what the window shows, not these values, and nothing inside moves. Setting one
    // changes the window's outer size by the same amount.
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    // Painting through an off-screen buffer, so that nothing flickers. Every side paints
    // that way anyway; the property is kept for the description's sake.
    bool DoubleBuffered() const { return m_doubleBuffered; }
    void SetDoubleBuffered(bool on) { m_doubleBuffered = on; }

    // Shows the window; the first time in its place (centred with its frame on the work
    // area of its screen for poScreenCenter), before anyone sees it. The shared part is the
    // arithmetic, centredOrigin (Screen.h), which gives the frame's corner from the work area
    // and the frame's size; the side's is to learn the frame and the work area from its
    // window system and to place the window before it is first mapped (nativeShow), as only
    // the window system knows how: asked for before the first map on X11, measured on
    // Windows, the page's style on the web, the compositor's choice on Wayland.
    void Show();
    // Closes the window as the user would; when it is the main form, the event loop ends.
    void Close();
    // side: whether the window is shown.
    bool Visible() const;

    // side: the window, defined where the side's code can see it.
    struct Native;
    Native &native() const { return *m_native; }

private:
    struct NativeDeleter {
        // side: frees the window; its controls are gone already.
        void operator()(Native *native) const;
    };
    // side: creates the window, hidden, with the description's caption, title bar buttons,
    // colour, font and position, and a client area of ClientWidth x ClientHeight.
    static Native *createNative(TForm &self);
    // side: resizes the window to a client area of ClientWidth x ClientHeight.
    void nativeClientSizeChanged();
    // side: shows the window; the first time, placed as the description's Position asks.
    void nativeShow(bool first);
    // side: closes the window as its close button does.
    void nativeClose();

    TFormDescription m_description;
    int m_clientWidth;
    int m_clientHeight;
    bool m_doubleBuffered = false;
    bool m_shown = false;
    std::unique_ptr<Native, NativeDeleter> m_native;
};
