// The reference side of the controls: a button and a picture of the window system without a
// screen.
#include "Headless.h"

#include "platform/Controls.h"

// Each control is one widget handle: changes go out through it, while presses and paints come back
// through callbacks that hold a reference to the control, which must therefore stay at its address
// until the widget is destroyed.
struct TControl::Native {
    headless::Handle widget;
};

void TControl::NativeDeleter::operator()(Native *native) const
{
    // Comes before the delete because the handle is read from native; it also drops queued events
    // that would call back into the control.
    headless::destroy(native->widget);
    delete native;
}

headless::Handle headless::widgetOf(const TControl &control)
{
    return control.native().widget;
}

void TControl::nativeBoundsChanged()
{
    headless::placeWidget(m_native->widget, BoundsRect());
}

TControl::Native *TButton::createNative(TButton &self, TForm &owner)
{
    return new Native{headless::createButton(headless::windowOf(owner), [&self] { self.clicked(); })};
}

void TButton::nativeCaptionChanged()
{
    headless::setText(m_native->widget, Caption());
}

void TButton::nativeEnabledChanged()
{
    headless::setEnabled(m_native->widget, Enabled());
}

TControl::Native *TImage::createNative(TImage &self, TForm &owner)
{
    // The pixels are fetched at each paint, not here; Argb is requested because createPicture
    // takes $FFRRGGBB.
    return new Native{
        headless::createPicture(headless::windowOf(owner), [&self] { return self.screenPixels(PixelOrder::Argb); })};
}

void TImage::nativeRepaint()
{
    headless::invalidate(m_native->widget);
}

void TImage::nativeAccessibleTextChanged(bool nameChanged, bool descriptionChanged)
{
    headless::setAccessibleTexts(m_native->widget, AccessibleName(), AccessibleDescription(), nameChanged,
                                 descriptionChanged);
}
