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
    document.body.appendChild(form);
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
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
};

void TForm::NativeDeleter::operator()(Native *native) const
{
    js_removeElement(native->id.c_str());
    delete native;
}

TForm::TForm(const TFormDescription &description) : TComponent(nullptr), m_description(description)
{
    m_native.reset(new Native{nextElementId()});
    Native &n = *m_native;
    js_createForm(n.id.c_str(), description.Caption.c_str(), description.FontName.c_str(), description.FontHeight);
    js_setFormColour(n.id.c_str(), formCss(*this).c_str());
    n.clientWidth = description.ClientWidth;
    n.clientHeight = description.ClientHeight;
    js_setFormSize(n.id.c_str(), n.clientWidth, n.clientHeight);
}

TForm::~TForm()
{
    DestroyComponents();
}

int TForm::ClientWidth() const
{
    return m_native->clientWidth;
}

int TForm::ClientHeight() const
{
    return m_native->clientHeight;
}

void TForm::SetClientWidth(int width)
{
    m_native->clientWidth = width;
    js_setFormSize(m_native->id.c_str(), m_native->clientWidth, m_native->clientHeight);
}

void TForm::SetClientHeight(int height)
{
    m_native->clientHeight = height;
    js_setFormSize(m_native->id.c_str(), m_native->clientWidth, m_native->clientHeight);
}

void TForm::Show()
{
    m_native->visible = true;
    js_showForm(m_native->id.c_str(), 1);
}

void TForm::Close()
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
