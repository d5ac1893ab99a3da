// Animated GIF output: one global palette built from the colours the frames use, a
// NETSCAPE2.0 block so viewers loop forever, and a fixed delay per frame.
#include "GifWriter.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// Turns a giflib error code into text. GifErrorString returns null for a code it does not know,
// and a std::string built from null is undefined, so such codes get a fixed text.
std::string gifError(int code)
{
    const char *text = GifErrorString(code);
    return text ? text : "unknown giflib error";
}

} // namespace

std::string writeAnimatedGif(const std::string &path, const GifFrames &gif)
{
    std::map<TColor, int> index;
    // First pass: gather the distinct colours of all frames. The zero is a placeholder until the
    // palette is filled below.
    for (const auto &frame : gif.frames)
        for (TColor c : frame)
            index.emplace(c, 0);
    // A palette index is one byte. Checked before the file is opened, so an earlier file at the
    // path is not yet truncated.
    if (index.size() > 256)
        return "the frames use more than 256 colours";
    // giflib takes only powers of two as palette sizes: 5 colours go 2, 4, 8 and leave three
    // entries unused.
    int colourCount = 2;
    while (colourCount < int(index.size()))
        colourCount *= 2;
    ColorMapObject *palette = GifMakeMapObject(colourCount, nullptr);
    if (!palette)
        return "out of memory";
    int next = 0;
    // The map iterates in colour order, so equal sets of colours give equal palettes.
    for (auto &[colour, slot] : index) {
        slot = next;
        palette->Colors[next++] = {redOf(colour), greenOf(colour), blueOf(colour)};
    }

    // Opened here rather than by giflib, which would make the file readable by its owner
    // only; this way it gets the usual permissions under the user's umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        GifFreeMapObject(palette);
        return std::strerror(errno);
    }
    int error = 0;
    GifFileType *file = EGifOpenFileHandle(fd, &error);
    if (!file) {
        ::close(fd);
        ::unlink(path.c_str());
        GifFreeMapObject(palette);
        return gifError(error);
    }
    // Extension blocks, used here for the loop and the delays, belong to GIF89a.
    EGifSetGifVersion(file, true);

    bool ok = EGifPutScreenDesc(file, gif.width, gif.height, 8, 0, palette) == GIF_OK;
    const GifByteType loop[] = {1, 0, 0}; // sub-block 1: repeat count 0, forever
    ok = ok && EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") == GIF_OK
        && EGifPutExtensionBlock(file, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(file) == GIF_OK;

    std::vector<GifPixelType> row(std::size_t(gif.width));
    for (const auto &frame : gif.frames) {
        if (!ok)
            break;
        GraphicsControlBlock control{};
        // Each frame covers the whole canvas, so nothing has to be cleared between frames.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = gif.delayHundredths;
        // Must be set: the zero from the initialiser would make palette entry 0 transparent.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_OK
            && EGifPutImageDesc(file, 0, 0, gif.width, gif.height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < gif.height; ++y) {
            // Every colour was entered in the first pass, so the lookup adds nothing and the slot
            // is at most 255.
            for (int x = 0; x < gif.width; ++x)
                row[std::size_t(x)]
                    = GifPixelType(index[frame[std::size_t(y) * std::size_t(gif.width) + std::size_t(x)]]);
            ok = EGifPutLine(file, row.data(), gif.width) == GIF_OK;
        }
    }
    // Taken before closing, which frees `file`.
    const std::string failure = ok ? std::string() : gifError(file->Error);
    // Closing writes the trailer and can fail too; an earlier failure keeps precedence as the
    // reason.
    if (EGifCloseFile(file, &error) != GIF_OK && ok) {
        ok = false;
    }
    GifFreeMapObject(palette);
    if (!ok) {
        ::unlink(path.c_str());
        return failure.empty() ? gifError(error) : failure;
    }
    return {};
}
