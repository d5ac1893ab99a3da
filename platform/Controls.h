// The controls that the main window is built from: push buttons and the picture control,
// owned by a form (Forms.h). Part of the contract between the program and each side of the
// platform layer (qt/, win32/, web/, headless/).
//
// Every class of the contract is built the same way: its constructor, written once in the
// shared part, stores what the program set and then asks the side for its native part
// (createNative); every later change is stored first, skipped when it changes nothing, and
// then carried over to the side through one native* member. Members marked "side:" are the
// ones that a side defines; everything else is shared, and a side never repeats it.
// platform/headless/ is the side to copy when starting a new one: its Headless.h lists
// every member that a side defines.
//
// Positions and sizes are client pixels at 96 dots per inch; a side scales them for its
// screen by whole device pixels.
#pragma once

#include "Components.h"
#include "pixels/Bitmap.h"
#include "pixels/ScreenPixels.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

// A control placed in its form's client area, shown by a widget of the side's: one kind of
// native part for every control, which the control owns and frees.
class TControl : public TComponent {
public:
    explicit TControl(TComponent *owner) : TComponent(owner) { }
    ~TControl() override;
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, m_top, m_width, m_height); }
    void SetTop(int top) { SetBounds(m_left, top, m_width, m_height); }
    // Right and bottom are the first column and row outside the control.
    Rect BoundsRect() const { return {m_left, m_top, m_left + m_width, m_top + m_height}; }
    // What a side calls when its screen's density has changed: the widget is placed, and
    // drawn, anew.
    void Rescale() { nativeBoundsChanged(); }

    // side: the widget that shows the control, defined where the side's code can see it.
    struct Native;
    Native &native() const { return *m_native; }

protected:
    struct NativeDeleter {
        // side: frees the widget (its form's window may be gone already).
        void operator()(Native *native) const;
    };
    // Set by each control's constructor, from its createNative.
    std::unique_ptr<Native, NativeDeleter> m_native;

private:
    // side: moves or resizes the widget to the bounds, scaled for its screen.
    void nativeBoundsChanged();

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
};

// A push button. Buttons are created in tab order: the first one created is the first that
// the Tab key reaches. A greyed (disabled) button reacts neither to the mouse nor to keys,
// and a press that the side had queued before the button was greyed calls nothing.
class TButton : public TControl {
public:
    explicit TButton(TForm *owner);
    ~TButton() override;

    const std::string &Caption() const { return m_caption; } // UTF-8
    void SetCaption(const std::string &caption);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // Called when the user presses the button, with the mouse or with a key; an error it
    // raises goes to the error display, and the event loop goes on.
    TNotifyEvent OnClick;
    // What the side calls when the user has pressed the button.
    void clicked();
    // How many presses the side reported through clicked(), greyed or not: what tells a
    // test that the side's own greyed widget dropped a press, where the check of Enabled in
    // clicked() would hide that it had not.
    int pressesReported() const { return m_pressesReported; }

private:
    // side: creates the widget in the form's window, empty, enabled, at 0, 0, 0 x 0, so
    // that pressing it calls clicked().
    static Native *createNative(TButton &self, TForm &owner);
    // side: shows the caption.
    void nativeCaptionChanged();
    // side: greys the widget, or makes it react again.
    void nativeEnabledChanged();

    std::string m_caption;
    bool m_enabled = true;
    int m_pressesReported = 0;
};

// The picture control: shows its picture's bitmap unscaled, one bitmap pixel to one client
// pixel, at its top-left corner. With AutoSize it takes the bitmap's size whenever the
// bitmap changes and has pixels (0 x 0 while there is no bitmap); with Transparent the
// pixels of the colour of the bitmap's bottom-left pixel are left out, and the form's
// background shows through them. However often the bitmap changes before the side paints,
// the side is asked for one repaint, which it does when the event loop is next idle;
// painting only copies pixels.
class TImage : public TControl {
public:
    explicit TImage(TForm *owner);
    ~TImage() override;

    class Picture &Picture() { return m_picture; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    // The colour left out when painting, or NoKey; from the bitmap as it is now.
    static constexpr TColor NoKey = NoColorKey;
    TColor transparentKey();

    // What the picture shows, for assistive technology, which sees the control as an image.
    // A change is not only set but said: a screen reader running speaks it without the user
    // looking for it, although the picture never has the focus (the platform's announcement
    // where it has one, a live region on the web). Setting the same texts says nothing.
    void SetAccessibleText(const std::string &name, const std::string &description);
    const std::string &AccessibleName() const { return m_name; }
    const std::string &AccessibleDescription() const { return m_description; }

    // What the side paints: the bitmap as the screen shows it, with the key pixels already
    // in the form's colour, which is what shows through them; so the side copies opaque
    // pixels and never blends. Converted at most once per change of the bitmap.
    ScreenPixels screenPixels(PixelOrder order);

private:
    // side: creates the widget in the form's window, empty, at 0, 0, 0 x 0; it paints what
    // screenPixels gives, and nothing where that is empty.
    static Native *createNative(TImage &self, TForm &owner);
    void bitmapChanged();
    void fitToBitmap();
    void changed();
    // side: repaints the control once the event loop is next idle, through screenPixels.
    void nativeRepaint();
    // side: tells assistive technology the new texts, with the platform's change events for
    // those that changed, and has a screen reader say what changed.
    void nativeAccessibleTextChanged(bool nameChanged, bool descriptionChanged);

    class Picture m_picture;
    TForm &m_form;
    bool m_autoSize = false;
    bool m_transparent = false;
    std::string m_name;
    std::string m_description;
    bool m_repaintAsked = false; // a repaint is asked for and not yet done
    bool m_stale = true; // the converted pixels are older than the bitmap
    PixelOrder m_order = PixelOrder::Argb;
    std::uint32_t m_keyShown = 0;
    std::vector<std::uint32_t> m_screen;
};
