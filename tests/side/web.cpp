// The tests' view of the web side, in the browser that runs the suite: presses are clicks on
// the buttons' elements, what the screen shows is read from the page (the elements' boxes,
// the canvas's pixels, the title), and what a screen reader gets is the picture's role, label
// and description, with the changes to them that a MutationObserver sees, which is what the
// browser turns into accessibility events. The browser's event loop runs only while the
// suite yields to it, so the suite is built with Asyncify, and waiting is emscripten_sleep.
//
// Each result also goes to the page's console as one line, "[prism-web] " and a JSON object,
// for the script that runs the suite in a browser (tests/web/run_suite.mjs): a page has no
// files to write an XML report into.
#include "platform/web/Web.h"
#include "Side.h"
#include "platform/Application.h"

#include <emscripten.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// clang-format off
EM_JS(void, js_start, (), {
    const suite = {frames: new Set(), asked: 0, paints: new Map(), buttonFace: null, accessible: new Map()};
    window.prismSuite = suite;
    // Animation frames asked for and not yet run: the repaints that the page still owes.
    const requestFrame = window.requestAnimationFrame.bind(window);
    const cancelFrame = window.cancelAnimationFrame.bind(window);
    suite.requestFrame = requestFrame;
    window.requestAnimationFrame = (callback) => {
        ++suite.asked;
        const id = requestFrame((time) => {
            suite.frames.delete(id);
            callback(time);
        });
        suite.frames.add(id);
        return id;
    };
    window.cancelAnimationFrame = (id) => {
        suite.frames.delete(id);
        cancelFrame(id);
    };
    // Pictures painted, per canvas: the copies of their pixels to the canvas.
    const putImageData = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...rest) {
        suite.paints.set(this.canvas.id, (suite.paints.get(this.canvas.id) || 0) + 1);
        return putImageData.apply(this, rest);
    };
    // A page cannot change the desktop's colour scheme, and CSS cannot make ButtonFace
    // resolve to a colour of the test's choosing. The web side reads the button face as the
    // computed colour of an element coloured ButtonFace; while a test sets a scheme, that
    // colour is the test's. Nothing else in the page reads it.
    const computedStyle = window.getComputedStyle.bind(window);
    window.getComputedStyle = (element, pseudo) => {
        const style = computedStyle(element, pseudo);
        if (suite.buttonFace === null || !element.style || element.style.color.toLowerCase() !== 'buttonface')
            return style;
        return new Proxy(style, {
            get: (target, key) => key === 'color' ? suite.buttonFace
                : typeof target[key] === 'function' ? target[key].bind(target) : target[key],
        });
    };
    // The picture's label and description as the browser computes them, per canvas, and how
    // often they took another value. Like the browser, which compares a node's new name and
    // description with the old before it raises an event, a text set again unchanged counts
    // as nothing; mutations within one task are seen together, as the browser sees them.
    const describedBy = (element) => element.id && document.querySelector('[aria-describedby~="' + element.id + '"]');
    suite.note = (records) => {
        const touched = new Set();
        for (const record of records) {
            const element = record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement;
            if (!element)
                continue;
            if (element.hasAttribute('role'))
                touched.add(element);
            const canvas = describedBy(element);
            if (canvas)
                touched.add(canvas);
        }
        for (const canvas of touched) {
            const seen = suite.accessible.get(canvas.id) || {name: "", description: "", nameChanges: 0, descriptionChanges: 0};
            const name = canvas.getAttribute('aria-label') || "";
            const description = document.getElementById(canvas.getAttribute('aria-describedby'));
            const text = description ? description.textContent : "";
            seen.nameChanges += name !== seen.name;
            seen.descriptionChanges += text !== seen.description;
            seen.name = name;
            seen.description = text;
            suite.accessible.set(canvas.id, seen);
        }
    };
    suite.observer = new MutationObserver(suite.note);
    suite.observer.observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true,
                                           attributeFilter: ['aria-label']});
});
// Waits until the animation frames that the page has asked for have run: the repaints.
EM_ASYNC_JS(void, js_framesRun, (), {
    const suite = window.prismSuite;
    const deadline = performance.now() + 2000;
    while (suite.frames.size > 0 && performance.now() < deadline)
        await new Promise((done) => { suite.requestFrame(done); setTimeout(done, 100); });
});
// The animation frames that the page asked for (only pictures ask for them), and the times
// that the canvas `id` was painted.
EM_JS(void, js_paints, (const char *id, double *counts), {
    const suite = window.prismSuite;
    HEAPF64[counts >> 3] = suite.asked;
    HEAPF64[(counts >> 3) + 1] = suite.paints.get(UTF8ToString(id)) || 0;
});
EM_JS(void, js_click, (const char *id), {
    document.getElementById(UTF8ToString(id)).click();
});
EM_JS(void, js_queueClick, (const char *id), {
    // A click on a disabled button fires nothing: the browser's own rule, applied when the
    // click is dispatched.
    const button = document.getElementById(UTF8ToString(id));
    setTimeout(() => button.click(), 0);
});
EM_JS(void, js_box, (const char *id, int *box), {
    // Where the element is on the screen, in CSS pixels, from its form's client area.
    const element = document.getElementById(UTF8ToString(id));
    const form = element.parentElement;
    const r = element.getBoundingClientRect();
    const f = form.getBoundingClientRect();
    const left = Math.round(r.left - f.left - form.clientLeft);
    const top = Math.round(r.top - f.top - form.clientTop);
    HEAP32.set([left, top, left + Math.round(r.width), top + Math.round(r.height)], box >> 2);
});
EM_JS(void, js_button, (const char *id, char *caption, int size, int *enabled), {
    const button = document.getElementById(UTF8ToString(id));
    stringToUTF8(button.textContent, caption, size);
    HEAP32[enabled >> 2] = button.disabled ? 0 : 1;
});
EM_JS(void, js_picture, (const char *id, int width, int height, unsigned char *rgba), {
    // What the canvas shows in its box: its pixels unscaled at the box's corner, as the page
    // places them, over the form's colour where it has none.
    const canvas = document.getElementById(UTF8ToString(id));
    const shown = document.createElement('canvas');
    shown.width = width;
    shown.height = height;
    const context = shown.getContext('2d');
    context.fillStyle = getComputedStyle(canvas.parentElement).backgroundColor;
    context.fillRect(0, 0, width, height);
    context.imageSmoothingEnabled = false;
    if (canvas.width > 0 && canvas.height > 0)
        context.drawImage(canvas, 0, 0); // unscaled at the corner, as the page shows it
    HEAPU8.set(context.getImageData(0, 0, width, height).data, rgba);
});
EM_JS(void, js_accessible, (const char *id, char *texts, int size, int *changes), {
    const suite = window.prismSuite;
    suite.note(suite.observer.takeRecords());
    const canvas = document.getElementById(UTF8ToString(id));
    const description = document.getElementById(canvas.getAttribute('aria-describedby'));
    const role = canvas.getAttribute('role');
    // ARIA's "img" is the image role of the platforms' accessibility interfaces.
    const parts = [role === 'img' ? 'image' : 'role ' + role, canvas.getAttribute('aria-label') || "",
                   description ? description.textContent : ""];
    stringToUTF8(parts.join(String.fromCharCode(31)), texts, size);
    const seen = suite.accessible.get(canvas.id) || {nameChanges: 0, descriptionChanges: 0};
    HEAP32.set([seen.nameChanges, seen.descriptionChanges], changes >> 2);
});
EM_JS(void, js_form, (const char *id, char *caption, int size, double *values), {
    const form = document.getElementById(UTF8ToString(id));
    stringToUTF8(document.title, caption, size);
    const shown = !!form && form.isConnected && !form.hidden && getComputedStyle(form).display !== 'none';
    const r = form.getBoundingClientRect();
    const viewport = document.documentElement;
    const off = Math.max(Math.abs(r.left + r.width / 2 - viewport.clientWidth / 2),
                         Math.abs(r.top + r.height / 2 - viewport.clientHeight / 2));
    HEAPF64.set([shown ? 1 : 0, form.clientWidth, form.clientHeight, off], values >> 3);
});
EM_JS(void, js_markBoxes, (), {
    for (const dialog of document.querySelectorAll('dialog.error'))
        dialog.dataset.prismSeen = '1';
});
EM_JS(int, js_readBox, (char *texts, int size), {
    // The first box opened since js_markBoxes, as the user sees it; then each new box is
    // closed with its button, as the user would.
    const boxes = [...document.querySelectorAll('dialog.error[open]')].filter((d) => !d.dataset.prismSeen);
    if (boxes.length === 0)
        return 0;
    const box = boxes[0];
    const text = (selector) => { const e = box.querySelector(selector); return e ? e.textContent : ""; };
    const parts = [box.matches(':modal') ? '1' : '0', box.querySelector('svg.stop') ? '1' : '0', text('h1'), text('p'),
                   ...[...box.querySelectorAll('button')].map((b) => b.textContent)];
    stringToUTF8(parts.join(String.fromCharCode(31)), texts, size);
    for (const b of boxes)
        b.querySelector('button').click();
    return 1;
});
// Waits until the boxes closed have gone, and the page has heard that they closed.
EM_ASYNC_JS(void, js_boxesGone, (), {
    const deadline = performance.now() + 2000;
    while (document.querySelector('dialog.error:not([data-prism-seen])') && performance.now() < deadline)
        await new Promise((done) => setTimeout(done, 1));
});
EM_JS(void, js_setButtonFace, (int colour), {
    window.prismSuite.buttonFace = colour < 0 ? null
        : 'rgb(' + (colour & 255) + ', ' + (colour >> 8 & 255) + ', ' + (colour >> 16 & 255) + ')';
    // As the browser would on a change of scheme: the web side reads the colour anew.
    Module.prismButtonFace = undefined;
});
// clang-format on

namespace side {

namespace {

std::vector<std::string> split(const std::string &joined)
{
    std::vector<std::string> parts(1);
    for (char c : joined)
        if (c == '\x1f')
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

// A string as JSON: quotes, backslashes and control characters escaped; UTF-8 as it is.
std::string json(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// One line for each case's start and result, and one at the end, for the script that runs the
// suite in a browser and hands each case's result to ctest.
class ResultLines : public ::testing::EmptyTestEventListener {
    std::string m_message;

    static std::string nameOf(const ::testing::TestInfo &test)
    {
        return std::string(test.test_suite_name()) + '.' + test.name();
    }
    static void line(const std::string &object)
    {
        std::printf("[prism-web] {%s}\n", object.c_str());
        std::fflush(stdout);
    }
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        m_message.clear();
        line("\"start\":" + json(nameOf(test)));
    }
    void OnTestPartResult(const ::testing::TestPartResult &part) override
    {
        if (part.file_name())
            m_message += std::string(part.file_name()) + ':' + std::to_string(part.line_number()) + ": ";
        m_message += std::string(part.message()) + '\n';
    }
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        const ::testing::TestResult &r = *test.result();
        const char *result = r.Skipped() ? "skipped" : r.Failed() ? "failed" : "passed";
        line("\"case\":" + json(nameOf(test)) + ",\"result\":\"" + result + "\",\"message\":" + json(m_message));
    }
    void OnTestProgramEnd(const ::testing::UnitTest &unit) override
    {
        line("\"end\":" + std::to_string(unit.failed_test_count()));
    }
};

ButtonSeen buttonSeen(const std::string &id)
{
    char caption[256] = {};
    int enabled = 0;
    js_button(id.c_str(), caption, sizeof caption, &enabled);
    int box[4] = {};
    js_box(id.c_str(), box);
    return {caption, enabled != 0, {box[0], box[1], box[2], box[3]}};
}

} // namespace

const char *name()
{
    return "web";
}

void start()
{
    // The cases are listed under Node.js when the suite is built: no page, nothing to ready.
    if (GTEST_FLAG_GET(list_tests))
        return;
    Application->Initialize();
    js_start();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResultLines);
}

void finish()
{
}

double now()
{
    return emscripten_get_now();
}

void wait(double milliseconds)
{
    emscripten_sleep(unsigned(std::ceil(std::max(0.0, milliseconds))));
}

bool waitFor(const std::function<bool()> &done, double milliseconds)
{
    const double until = now() + milliseconds;
    while (!done()) {
        if (now() >= until)
            return false;
        emscripten_sleep(1);
    }
    return true;
}

void busy(double milliseconds)
{
    // The page's own code runs on: the browser can handle nothing meanwhile.
    const double until = now() + milliseconds;
    while (now() < until) { }
}

void settle()
{
    // Tasks queued before this one (presses among them) run first; then the repaints, in the
    // animation frame that the browser runs next.
    emscripten_sleep(0);
    js_framesRun();
}

void press(TButton &button)
{
    js_click(buttonElement(button).c_str());
}

void queuePress(TButton &button)
{
    js_queueClick(buttonElement(button).c_str());
}

ButtonSeen seen(const TButton &button)
{
    return buttonSeen(buttonElement(button));
}

PictureSeen seen(TImage &image)
{
    settle();
    const std::string &id = imageElement(image);
    int box[4] = {};
    js_box(id.c_str(), box);
    PictureSeen s{{box[0], box[1], box[2], box[3]}, {}};
    const int width = box[2] - box[0];
    const int height = box[3] - box[1];
    if (width <= 0 || height <= 0)
        return s;
    std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
    js_picture(id.c_str(), width, height, rgba.data());
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        s.pixels.push_back(rgbColor(rgba[i], rgba[i + 1], rgba[i + 2]));
    return s;
}

AccessibleSeen seenAccessible(TImage &image)
{
    char texts[2048] = {};
    int changes[2] = {};
    js_accessible(imageElement(image).c_str(), texts, sizeof texts, changes);
    const std::vector<std::string> parts = split(texts);
    return {parts.at(0), parts.at(1), parts.at(2), changes[0], changes[1]};
}

FormSeen seen(TForm &form)
{
    char caption[256] = {};
    double values[4] = {};
    js_form(formElement(form).c_str(), caption, sizeof caption, values);
    return {caption, values[0] != 0, int(values[1]), int(values[2]), values[3]};
}

ErrorBoxSeen catchErrorBox(const std::function<void()> &action)
{
    js_markBoxes();
    action();
    char texts[2048] = {};
    if (!js_readBox(texts, sizeof texts))
        return {};
    js_boxesGone();
    const std::vector<std::string> parts = split(texts);
    ErrorBoxSeen box{true, parts.at(0) == "1", parts.at(2), parts.at(3), parts.at(1) == "1", {}};
    box.buttons.assign(parts.begin() + 4, parts.end());
    return box;
}

void setButtonFace(TColor colour)
{
    js_setButtonFace(colour == NoColour ? -1 : int(colour));
}

PaintsSeen paints(TImage &image)
{
    double counts[2] = {};
    js_paints(imageElement(image).c_str(), counts);
    return {long(counts[0]), long(counts[1])};
}

std::string cannotObserve(Rule)
{
    return {};
}

} // namespace side
