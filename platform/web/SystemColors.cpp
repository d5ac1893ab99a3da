// The web side of the system colours. A page cannot read the desktop's colours, but CSS
// names the same system colours (ButtonFace for the button face), and the browser renders
// them as its platform and the user's forced colours (high contrast) have them.
#include "platform/SystemColors.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, js_buttonFace, (), {
    const probe = document.createElement('div');
    probe.style.color = 'ButtonFace';
    probe.style.display = 'none';
    document.body.appendChild(probe);
    const match = getComputedStyle(probe).color.match(/[0-9]+/g);
    probe.remove();
    if (!match || match.length < 3)
        return 0xF0F0F0;
    return (Number(match[0]) & 255) | (Number(match[1]) & 255) << 8 | (Number(match[2]) & 255) << 16;
});
// clang-format on

TColor systemColor(int)
{
    // The button face is the only system colour the program uses.
    return TColor(js_buttonFace());
}
