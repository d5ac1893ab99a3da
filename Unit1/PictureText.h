// What the picture says to assistive technology (a screen reader): a name and a description
// that tell what it shows. Pure C++; the window hands the texts to its picture control.
#pragma once

#include <string>

struct PictureText {
    std::string name;
    std::string description;
};

// `drawn`: a frame is in the picture (false when the window colour clashed); `turning`: the
// timer runs; `seeThrough`: the view in which the frame shown was drawn.
PictureText pictureText(bool drawn, bool turning, bool seeThrough);
