// The web side of the regional settings: the decimal separator of the browser's language.
#include "platform/RegionalSettings.h"

#include <emscripten.h>

// clang-format off
// The browser's languages as it gives them, which are not always valid language tags: a
// browser may pass on the system's locale as it stands (WebKitGTK under "C" or "POSIX", a
// name like "de_DE.UTF-8"), and Intl refuses a tag it cannot read. Such a name is read as
// the tag it stands for; one that stands for none is passed over, and where none is left
// the browser's own default is taken, and the C library's "." after it.
EM_JS(void, js_decimalSeparator, (char *buffer, int size), {
    const asked = [].concat(navigator.language || [], navigator.languages || []);
    const tags = asked.map((name) => String(name).replace(/[.@].*$/, '').replace(/_/g, '-'))
        .filter((tag) => tag && !/^(c|posix)$/i.test(tag));
    let separator = '.';
    for (const locale of [...tags, undefined]) {
        try {
            const part = new Intl.NumberFormat(locale).formatToParts(1.5).find((p) => p.type === 'decimal');
            separator = part ? part.value : '.';
            break;
        } catch (error) {
            // Not a tag that Intl reads: the next.
        }
    }
    stringToUTF8(separator, buffer, size);
});
// clang-format on

std::string decimalSeparator()
{
    char separator[16] = {};
    js_decimalSeparator(separator, sizeof separator);
    return separator[0] ? separator : ".";
}
