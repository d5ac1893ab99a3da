// What the web side's files share. The page is built from the DOM: a form is a <div>, a
// button a <button>, the picture a <canvas>; each element has an id of its own. The few
// calls into browser APIs that C++ cannot make directly are small EM_JS functions beside
// their users. Emscripten only.
#pragma once

#include <string>

class TButton;
class TForm;
class TImage;

// A fresh element id for a new element: "prism-N".
std::string nextElementId();
// The element of a form, into which its controls go; and the elements of its controls.
const std::string &formElement(const TForm &form);
const std::string &buttonElement(const TButton &button);
const std::string &imageElement(const TImage &image);
// While one lives, the pictures that change are painted when it goes, rather than in an
// animation frame: the web timer keeps one while it delivers a tick. One within another
// leaves the painting to the outer one.
class PaintingAtTheTicksEnd {
public:
    PaintingAtTheTicksEnd();
    ~PaintingAtTheTicksEnd();
    PaintingAtTheTicksEnd(const PaintingAtTheTicksEnd &) = delete;
    PaintingAtTheTicksEnd &operator=(const PaintingAtTheTicksEnd &) = delete;
};
// The form's colour as CSS, the background behind the controls and the picture's key.
std::string formCss(const TForm &form);
