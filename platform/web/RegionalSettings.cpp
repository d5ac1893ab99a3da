// The web side of the regional settings: the decimal separator of the browser's language.
#include "platform/RegionalSettings.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, js_decimalSeparator, (char *buffer, int size), {
    const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === 'decimal');
    stringToUTF8(part ? part.value : '.', buffer, size);
});
// clang-format on

std::string decimalSeparator()
{
    char separator[16] = {};
    js_decimalSeparator(separator, sizeof separator);
    return separator[0] ? separator : ".";
}
