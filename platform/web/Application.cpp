// The web side of the application. The browser runs the event loop: Run shows the main form
// and returns, and the page lives on. The error display is a modal <dialog> with the title,
// a stop sign and an OK button; a browser cannot wait for it, so a form waits to be shown
// until every box opened before it is closed, as it would after a box that blocks.
#include "Web.h"

#include "platform/Application.h"
#include "platform/Forms.h"

#include <emscripten.h>

#include <string>

namespace {

int openBoxes = 0;
TForm *waitingForm = nullptr;

} // namespace

// clang-format off
EM_JS(void, js_showBox, (const char *title, const char *message), {
    const dialog = document.createElement('dialog');
    dialog.className = 'error';
    dialog.setAttribute('aria-labelledby', 'prism-error-title');
    dialog.setAttribute('aria-describedby', 'prism-error-text');
    const header = document.createElement('h1');
    header.id = 'prism-error-title';
    header.textContent = UTF8ToString(title);
    const body = document.createElement('div');
    body.className = 'body';
    // The stop sign: a red octagon with a white cross.
    body.innerHTML = '<svg class="stop" role="img" aria-label="Fehler" viewBox="0 0 32 32" width="32" height="32">'
        + '<polygon points="9.4,1 22.6,1 31,9.4 31,22.6 22.6,31 9.4,31 1,22.6 1,9.4" fill="#d32f2f" stroke="#7f0000"/>'
        + '<path d="M10 10 L22 22 M22 10 L10 22" stroke="#fff" stroke-width="3.5" stroke-linecap="round"/></svg>';
    const text = document.createElement('p');
    text.id = 'prism-error-text';
    text.textContent = UTF8ToString(message);
    body.appendChild(text);
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.addEventListener('click', () => dialog.close());
    dialog.append(header, body, ok);
    dialog.addEventListener('close', () => {
        dialog.remove();
        Module['_prism_boxClosed']();
    });
    (document.querySelector('main') || document.body).appendChild(dialog);
    dialog.showModal();
    ok.focus();
});
EM_JS(void, js_programPath, (char *buffer, int size), {
    // The program file is the script that runs it.
    const script = (typeof _scriptDir === 'string' && _scriptDir) || 'prism-demo.js';
    stringToUTF8(script.split('?')[0], buffer, size);
});
EM_JS(void, js_lowerCase, (const char *text, char *buffer, int size), {
    stringToUTF8(UTF8ToString(text).toLowerCase(), buffer, size);
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void prism_boxClosed()
{
    if (--openBoxes == 0 && waitingForm) {
        TForm *form = waitingForm;
        waitingForm = nullptr;
        form->Show();
    }
}

void TApplication::Initialize()
{
}

void TApplication::SetIcon(const IconDrawer &)
{
    // The page's favicon, drawn by the core when the site was built.
}

bool TApplication::runLoop(TForm &mainForm)
{
    if (openBoxes > 0)
        waitingForm = &mainForm;
    else
        mainForm.Show();
    // The page keeps the form, and the browser's event loop runs on after main.
    return false;
}

void TApplication::finish()
{
}

void TApplication::ShowException(const std::string &message)
{
    ++openBoxes;
    js_showBox(Title().c_str(), displayedMessage(message).c_str());
}

std::string programPath()
{
    char path[1024] = {};
    js_programPath(path, sizeof path);
    return path;
}

std::string lowerCase(const std::string &text)
{
    std::string lower(text.size() * 3 + 1, '\0');
    js_lowerCase(text.c_str(), lower.data(), int(lower.size()));
    lower.resize(std::char_traits<char>::length(lower.c_str()));
    return lower;
}
