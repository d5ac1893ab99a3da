// What a form holds and does, the same on every side; each side carries the changes over to
// its own window through the native* members.
#include "Forms.h"

TForm::TForm(const TFormDescription &description)
    : TComponent(nullptr), m_description(description), m_clientWidth(description.ClientWidth),
      m_clientHeight(description.ClientHeight), m_native(createNative(*this))
{
}

TForm::~TForm()
{
    // The controls' widgets live in the form's window: they go first, with their controls.
    DestroyComponents();
}

void TForm::SetClientWidth(int width)
{
    if (width == m_clientWidth)
        return;
    m_clientWidth = width;
    nativeClientSizeChanged();
}

void TForm::SetClientHeight(int height)
{
    if (height == m_clientHeight)
        return;
    m_clientHeight = height;
    nativeClientSizeChanged();
}

void TForm::Show()
{
    const bool first = !m_shown;
    m_shown = true;
    nativeShow(first);
}

void TForm::Close()
{
    nativeClose();
}
