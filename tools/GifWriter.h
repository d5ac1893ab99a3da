// Writes an animated GIF that loops forever, through giflib.
#pragma once

#include "platform/Color.h"

#include <string>
#include <vector>

struct GifFrames {
    int width = 0;
    int height = 0;
    std::vector<std::vector<TColor>> frames; // width * height pixels each, row by row
    int delayHundredths = 2;
};

// Writes `gif` to `path`; returns an empty string on success, otherwise a one-line reason.
// A failed write leaves no file behind.
std::string writeAnimatedGif(const std::string &path, const GifFrames &gif);
