// The web side of the controls: a <button> for each push button, and a <canvas> of the
// bitmap's size for the picture control. A change of the bitmap during a tick is copied to
// the canvas when the tick ends; any other asks for one animation frame, in which the
// bitmap is copied; the browser shows the canvas with its next frame either way. The canvas
// is shown unscaled in CSS pixels, and on denser screens with image-rendering: pixelated,
// so that each bitmap pixel becomes a block of whole device pixels, never blended. To
// assistive technology the canvas is an image (role "img") named and described by the
// program's texts.
#include "Web.h"

#include "PaintSchedule.h"

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <vector>

// clang-format off
EM_JS(void, js_createButton, (const char *form, const char *id), {
    const button = document.createElement('button');
    button.id = UTF8ToString(id);
    button.type = 'button';
    document.getElementById(UTF8ToString(form)).appendChild(button);
});
EM_JS(void, js_setBounds, (const char *id, int left, int top, int width, int height), {
    const style = document.getElementById(UTF8ToString(id)).style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
});
EM_JS(void, js_setText, (const char *id, const char *text), {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
});
EM_JS(void, js_setEnabled, (const char *id, int enabled), {
    document.getElementById(UTF8ToString(id)).disabled = !enabled;
});
EM_JS(void, js_createCanvas, (const char *form, const char *id), {
    const canvas = document.createElement('canvas');
    canvas.id = UTF8ToString(id);
    canvas.width = 0;
    canvas.height = 0;
    canvas.setAttribute('role', 'img');
    // The bitmap unscaled at the control's top-left corner, one pixel to a CSS pixel; where
    // the control is larger, the form shows through.
    canvas.style.objectFit = 'none';
    canvas.style.objectPosition = '0 0';
    const description = document.createElement('span');
    description.id = canvas.id + '-description';
    description.hidden = true;
    canvas.setAttribute('aria-describedby', description.id);
    // What a screen reader is to say when the picture changes, for it never has the focus:
    // a polite live region, out of sight but not hidden from assistive technology.
    const news = document.createElement('div');
    news.id = canvas.id + '-news';
    news.setAttribute('aria-live', 'polite');
    Object.assign(news.style, {position: 'absolute', width: '1px', height: '1px', overflow: 'hidden',
        clipPath: 'inset(50%)', whiteSpace: 'nowrap', left: '0', top: '0'});
    const parent = document.getElementById(UTF8ToString(form));
    parent.appendChild(canvas);
    parent.appendChild(description);
    parent.appendChild(news);
});
// The canvas, its context and an ImageData over the pixels in WebAssembly's memory are kept
// from frame to frame, so that a frame makes no garbage and its pixels are copied once, into
// the canvas. The ImageData is made anew when the memory has grown, which replaces its
// buffer, or when the pixels have moved or changed size. The canvas is opaque: the key
// pixels come already in the form's colour, and the browser need not blend it.
EM_JS(void, js_paintCanvas, (const char *id, const unsigned char *rgba, int width, int height), {
    // (No ??= here: the minifier of Debian 12's emscripten does not know it.)
    // Kept under the address of the control's id, which stays while the control lives, so that
    // a frame decodes no text.
    if (!Module.prismCanvases)
        Module.prismCanvases = new Map();
    const shown = Module.prismCanvases;
    let c = shown.get(id);
    if (!c) {
        const canvas = document.getElementById(UTF8ToString(id));
        c = { canvas, context: canvas.getContext('2d', { alpha: false }) };
        shown.set(id, c);
    }
    if (c.canvas.width !== width || c.canvas.height !== height) {
        c.canvas.width = width;
        c.canvas.height = height;
    }
    if (width > 0 && height > 0) {
        if (!c.pixels || c.buffer !== HEAPU8.buffer || c.at !== rgba || c.pixels.width !== width || c.pixels.height !== height) {
            c.pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
            c.buffer = HEAPU8.buffer;
            c.at = rgba;
        }
        c.context.putImageData(c.pixels, 0, 0);
    }
});
EM_JS(void, js_setAccessibleText, (const char *id, const char *name, const char *description, const char *said), {
    const canvas = document.getElementById(UTF8ToString(id));
    canvas.setAttribute('aria-label', UTF8ToString(name));
    document.getElementById(canvas.id + '-description').textContent = UTF8ToString(description);
    document.getElementById(canvas.id + '-news').textContent = UTF8ToString(said);
});
EM_JS(void, js_removeControl, (const char *id), {
    if (Module.prismCanvases)
        Module.prismCanvases.delete(id);
    for (const suffix of ["", "-description", "-news"]) {
        const element = document.getElementById(UTF8ToString(id) + suffix);
        if (element)
            element.remove();
    }
});
// clang-format on

struct TControl::Native {
    std::string id;
    TImage *image = nullptr; // a picture's; a button has none
};

namespace {

EM_BOOL buttonClicked(int, const EmscriptenMouseEvent *, void *button)
{
    static_cast<TButton *>(button)->clicked();
    return EM_TRUE;
}

} // namespace

TControl::Native *TButton::createNative(TButton &self, TForm &owner)
{
    auto *native = new Native{nextElementId()};
    // Created in tab order: the page's order is the order of creation.
    js_createButton(formElement(owner).c_str(), native->id.c_str());
    // A click, or Space or Enter on the focused button; a disabled button fires none.
    emscripten_set_click_callback(("#" + native->id).c_str(), &self, EM_FALSE, buttonClicked);
    return native;
}

const std::string &buttonElement(const TButton &button)
{
    return button.native().id;
}

void TButton::nativeCaptionChanged()
{
    js_setText(m_native->id.c_str(), Caption().c_str());
}

void TButton::nativeEnabledChanged()
{
    js_setEnabled(m_native->id.c_str(), Enabled());
}

namespace {

// The pictures on the page, for a change of the browser's colours to reach them.
std::vector<TImage *> &pictures()
{
    static std::vector<TImage *> all;
    return all;
}

// Copies the picture's screen pixels to the canvas.
void paintImage(TImage *image)
{
    const ScreenPixels shown = image->screenPixels(PixelOrder::Abgr);
    // Red, green, blue and alpha bytes in that order, as ImageData lays them out.
    js_paintCanvas(image->native().id.c_str(), reinterpret_cast<const unsigned char *>(shown.pixels), shown.width,
                   shown.height);
}

EM_BOOL frameRuns(double, void *image);

// When each picture is painted (PaintSchedule.h).
PaintSchedule<TImage *> &schedule()
{
    static PaintSchedule<TImage *> s({
        [](TImage *image) { return long(emscripten_request_animation_frame(frameRuns, image)); },
        [](long frame) { emscripten_cancel_animation_frame(frame); },
        paintImage,
    });
    return s;
}

EM_BOOL frameRuns(double, void *image)
{
    schedule().frameRuns(static_cast<TImage *>(image));
    return EM_FALSE; // once
}

} // namespace

PaintingAtTheTicksEnd::PaintingAtTheTicksEnd()
{
    schedule().beginTick();
}

PaintingAtTheTicksEnd::~PaintingAtTheTicksEnd()
{
    schedule().endTick();
}

// The browser's colours may have changed (forced colours turned on or off): each picture is
// painted again, so that the pixels where the form shows through take its new colour at
// once, as they do on the desktops, and not only with the next frame that the program draws.
extern "C" EMSCRIPTEN_KEEPALIVE void prismRepaintPictures()
{
    schedule().repaintAll(pictures());
}

TControl::Native *TImage::createNative(TImage &self, TForm &owner)
{
    auto *native = new Native;
    native->image = &self;
    native->id = nextElementId();
    js_createCanvas(formElement(owner).c_str(), native->id.c_str());
    pictures().push_back(&self);
    return native;
}

void TControl::NativeDeleter::operator()(Native *native) const
{
    if (native->image) {
        std::erase(pictures(), native->image);
        schedule().freed(native->image);
    } else {
        emscripten_set_click_callback(("#" + native->id).c_str(), nullptr, EM_FALSE, nullptr);
    }
    js_removeControl(native->id.c_str());
    delete native;
}

void TControl::nativeBoundsChanged()
{
    js_setBounds(m_native->id.c_str(), Left(), Top(), Width(), Height());
}

const std::string &imageElement(const TImage &image)
{
    return image.native().id;
}

void TImage::nativeRepaint()
{
    // Asking a browser for an animation frame from a timer costs the page about as much as
    // the frame's whole drawing: a tick's changes are painted when it ends instead, in the
    // same task. (The shared part asks once a paint, however often the bitmap changes.)
    schedule().repaint(this);
}

void TImage::nativeAccessibleTextChanged(bool nameChanged, bool)
{
    // The browser tells screen readers of a changed label or description itself; the live
    // region has them say the name, or the description when only that changed.
    const std::string &said = nameChanged ? AccessibleName() : AccessibleDescription();
    js_setAccessibleText(m_native->id.c_str(), AccessibleName().c_str(), AccessibleDescription().c_str(), said.c_str());
}
