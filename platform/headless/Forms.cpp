// The reference side of a form: a window of the window system without a screen.
#include "Headless.h"

#include "platform/Forms.h"
#include "platform/Screen.h"

struct TForm::Native {
    headless::Handle window;
};

TForm::Native *TForm::createNative(TForm &self)
{
    const TFormDescription &d = self.description();
    return new Native{headless::createWindow(d.Caption, {d.Left, d.Top}, self.ClientWidth(), self.ClientHeight())};
}

void TForm::NativeDeleter::operator()(Native *native) const
{
    headless::destroy(native->window);
    delete native;
}

void TForm::nativeClientSizeChanged()
{
    headless::resizeWindow(m_native->window, ClientWidth(), ClientHeight());
}

void TForm::nativeShow(bool first)
{
    // Without a frame, the client area is what is centred.
    if (first && m_description.Position == poScreenCenter)
        headless::moveWindow(m_native->window, centredOrigin(headless::workArea(), ClientWidth(), ClientHeight()));
    headless::showWindow(m_native->window, true);
}

void TForm::nativeClose()
{
    headless::showWindow(m_native->window, false);
}

bool TForm::Visible() const
{
    return headless::windowShown(m_native->window);
}

headless::Handle headless::windowOf(const TForm &form)
{
    return form.native().window;
}
