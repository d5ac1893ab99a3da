// The reference side of the controls: a record of each button's bounds, caption and
// greying, and of the picture's bounds, repaints, shown pixels and accessible texts.
#include "Headless.h"

#include <algorithm>

namespace {

template<typename T> void leave(std::vector<T *> &list, T *item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

void TButton::NativeDeleter::operator()(Native *native) const
{
    leave(headless::queuedPresses(), native); // a press queued for it goes nowhere
    delete native;
}

TButton::Native *TButton::createNative(TButton &self, TForm &)
{
    return new Native{self};
}

void TButton::nativeBoundsChanged()
{
    m_native->bounds = BoundsRect();
}

void TButton::nativeCaptionChanged()
{
    m_native->caption = Caption();
}

void TButton::nativeEnabledChanged()
{
    m_native->enabled = Enabled();
}

void TImage::NativeDeleter::operator()(Native *native) const
{
    leave(headless::pictures(), native);
    delete native;
}

TImage::Native *TImage::createNative(TImage &self, TForm &)
{
    auto *native = new Native{self};
    headless::pictures().push_back(native);
    return native;
}

void TImage::nativeBoundsChanged()
{
    m_native->bounds = BoundsRect();
}

void TImage::nativeRepaint()
{
    // Painted when the loop next runs (headless::advance).
    m_native->repaintPending = true;
    ++m_native->repaintRequests;
}

void TImage::nativeAccessibleTextChanged(bool nameChanged, bool descriptionChanged)
{
    Native &n = *m_native;
    n.name = AccessibleName();
    n.description = AccessibleDescription();
    n.nameChanges += nameChanged;
    n.descriptionChanges += descriptionChanged;
}
