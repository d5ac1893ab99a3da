// Writes an animated GIF that loops forever, through giflib.
#pragma once

#include "platform/pixels/Color.h"

#include <string>
#include <vector>

struct GifFrames {
    int width = 0;
    int height = 0;
    std::vector<std::vector<TColor>> frames; // width * height pixels each, row by row
    int delayHundredths = 2;
};

// Writes `gif` to `path`; returns an empty string on success, otherwise a one-line reason.
// A failed write removes the file. Callers that must keep an earlier file write to a
// temporary path and rename it.
std::string writeAnimatedGif(const std::string &path, const GifFrames &gif);
