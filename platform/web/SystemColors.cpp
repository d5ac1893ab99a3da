// The web side of the system colours. A page cannot read the desktop's colours, but CSS
// names the same system colours (ButtonFace for the button face), and the browser renders
// them as its platform and the user's forced colours (high contrast) have them.
#include "platform/SystemColors.h"

#include <emscripten.h>

// clang-format off
// Reading it makes the browser compute a style for an element added to the page, which is
// the larger part of a frame's main-thread time if done every frame; so the value is kept
// until the browser says that its colours may have changed: forced colours (high contrast),
// the colour scheme or the contrast asked for turning on or off.
EM_JS(int, js_buttonFace, (), {
    if (Module.prismButtonFace !== undefined)
        return Module.prismButtonFace;
    if (!Module.prismWatchingColours) {
        Module.prismWatchingColours = true;
        for (const query of ['(forced-colors: active)', '(prefers-color-scheme: dark)', '(prefers-contrast: more)'])
            matchMedia(query).addEventListener('change', () => {
                Module.prismButtonFace = undefined;
                // (A program without pictures has no such function.)
                if (typeof _prismRepaintPictures === 'function')
                    _prismRepaintPictures();
            });
    }
    const probe = document.createElement('div');
    probe.style.color = 'ButtonFace';
    probe.style.display = 'none';
    document.body.appendChild(probe);
    const match = getComputedStyle(probe).color.match(/[0-9]+/g);
    probe.remove();
    Module.prismButtonFace = !match || match.length < 3 ? 0xF0F0F0
        : (Number(match[0]) & 255) | (Number(match[1]) & 255) << 8 | (Number(match[2]) & 255) << 16;
    return Module.prismButtonFace;
});
// clang-format on

TColor systemColor(int)
{
    // The button face is the only system colour the program uses.
    return TColor(js_buttonFace());
}
