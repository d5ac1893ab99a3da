// The reference side of a form: a record of the window's caption, client size, place and
// visibility. Its screen is headless::WorkArea, and a window has no frame on it.
#include "Headless.h"

#include "platform/Screen.h"

void TForm::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

TForm::Native *TForm::createNative(TForm &self)
{
    const TFormDescription &d = self.description();
    return new Native{d.Caption, self.ClientWidth(), self.ClientHeight(), {d.Left, d.Top}};
}

void TForm::nativeClientSizeChanged()
{
    m_native->clientWidth = ClientWidth();
    m_native->clientHeight = ClientHeight();
}

void TForm::nativeShow(bool first)
{
    Native &n = *m_native;
    if (first && m_description.Position == poScreenCenter)
        n.position = centredOrigin(headless::WorkArea, n.clientWidth, n.clientHeight);
    n.visible = true;
    ++n.shows;
}

void TForm::nativeClose()
{
    m_native->visible = false;
}

bool TForm::Visible() const
{
    return m_native->visible;
}
