// The web side of a form: a <div> of the client area's size, centred in the viewport (the
// page's style does that), in the form's colour, with the caption as the page's title. A
// browser tab has no title bar of the program's own, cannot be moved or resized by the
// program, and places itself: the page does what it can.
#include "Web.h"

#include "platform/Forms.h"
#include "platform/SystemColors.h"

#include <emscripten.h>

#include <cstdio>

// clang-format off
EM_JS(void, js_createForm, (const char *id, const char *caption, const char *font, int fontHeight), {
    const form = document.createElement('div');
    form.id = UTF8ToString(id);
    form.className = 'form';
    form.hidden = true;
    form.style.font = fontHeight + 'px "' + UTF8ToString(font) + '", sans-serif';
    // Inside the page's main landmark, where assistive technology looks for its content.
    (document.querySelector('main') || document.body).appendChild(form);
    document.title = UTF8ToString(caption);
});
EM_JS(void, js_setFormSize, (const char *id, int width, int height), {
    const form = document.getElementById(UTF8ToString(id));
    form.style.width = width + 'px';
    form.style.height = height + 'px';
});
EM_JS(void, js_setFormColour, (const char *id, const char *colour), {
    document.getElementById(UTF8ToString(id)).style.background = UTF8ToString(colour);
});
EM_JS(void, js_showForm, (const char *id, int visible), {
    document.getElementById(UTF8ToString(id)).hidden = !visible;
});
EM_JS(void, js_removeElement, (const char *id), {
    const element = document.getElementById(UTF8ToString(id));
    if (element)
        element.remove();
});
// clang-format on

struct TForm::Native {
    std::string id;
    bool visible = false;
};

void TForm::NativeDeleter::operator()(Native *native) const
{
    js_removeElement(native->id.c_str());
    delete native;
}

TForm::Native *TForm::createNative(TForm &self)
{
    auto *n = new Native{nextElementId()};
    const TFormDescription &d = self.description();
    js_createForm(n->id.c_str(), d.Caption.c_str(), d.FontName.c_str(), d.FontHeight);
    js_setFormColour(n->id.c_str(), formCss(self).c_str());
    js_setFormSize(n->id.c_str(), self.ClientWidth(), self.ClientHeight());
    return n;
}

void TForm::nativeClientSizeChanged()
{
    js_setFormSize(m_native->id.c_str(), ClientWidth(), ClientHeight());
}

void TForm::nativeShow(bool)
{
    // The page's style centres the form in the viewport, whenever it is shown.
    m_native->visible = true;
    js_showForm(m_native->id.c_str(), 1);
}

void TForm::nativeClose()
{
    // A page cannot close its tab; the form goes from the page.
    m_native->visible = false;
    js_showForm(m_native->id.c_str(), 0);
}

bool TForm::Visible() const
{
    return m_native->visible;
}

const std::string &formElement(const TForm &form)
{
    return form.native().id;
}

std::string formCss(const TForm &form)
{
    const TColor c = ColorToRGB(form.Color());
    char css[32];
    std::snprintf(css, sizeof css, "rgb(%u, %u, %u)", unsigned(redOf(c)), unsigned(greenOf(c)), unsigned(blueOf(c)));
    return css;
}

std::string nextElementId()
{
    static int next = 0;
    return "prism-" + std::to_string(++next);
}
