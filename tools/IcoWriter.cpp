// The .ico format: a directory of entries, each a device-independent bitmap of 32 bits
// (blue, green, red, alpha; bottom row first; alpha not premultiplied) followed by the
// one-bit mask that old readers use in place of alpha, set where a pixel is transparent.
#include "IcoWriter.h"

#include <algorithm>

namespace {

void put16(std::string &out, unsigned v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void put32(std::string &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string bitmapOf(const IcoImage &image)
{
    const int n = image.size;
    const int maskStride = ((n + 31) / 32) * 4; // one bit a pixel, rows of whole 32-bit words
    std::string dib;
    put32(dib, 40); // BITMAPINFOHEADER
    put32(dib, std::uint32_t(n));
    put32(dib, std::uint32_t(2 * n)); // the colours and the mask, one above the other
    put16(dib, 1);
    put16(dib, 32);
    put32(dib, 0); // BI_RGB
    put32(dib, std::uint32_t(n * n * 4 + maskStride * n));
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) {
            const std::uint8_t *p = &image.rgba[(std::size_t(y) * std::size_t(n) + std::size_t(x)) * 4];
            const unsigned a = p[3];
            auto straight = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            dib.push_back(char(straight(p[2])));
            dib.push_back(char(straight(p[1])));
            dib.push_back(char(straight(p[0])));
            dib.push_back(char(a));
        }
    }
    // The mask, bottom row first like the colours: a set bit leaves the pixel transparent,
    // which is how a reader that ignores alpha learns where the icon is not.
    for (int y = n - 1; y >= 0; --y) {
        std::string row(std::size_t(maskStride), '\0');
        for (int x = 0; x < n; ++x) {
            if (image.rgba[(std::size_t(y) * std::size_t(n) + std::size_t(x)) * 4 + 3] == 0)
                row[std::size_t(x) / 8] = char(row[std::size_t(x) / 8] | (0x80 >> (x % 8)));
        }
        dib += row;
    }
    return dib;
}

} // namespace

std::string icoFile(const std::vector<IcoImage> &images)
{
    std::string out;
    put16(out, 0);
    put16(out, 1); // an icon
    put16(out, unsigned(images.size()));
    std::vector<std::string> bitmaps;
    bitmaps.reserve(images.size());
    for (const IcoImage &image : images)
        bitmaps.push_back(bitmapOf(image));
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int n = images[i].size;
        out.push_back(char(n >= 256 ? 0 : n)); // 0 stands for 256
        out.push_back(char(n >= 256 ? 0 : n));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(out, 1); // planes
        put16(out, 32); // bits a pixel
        put32(out, std::uint32_t(bitmaps[i].size()));
        put32(out, offset);
        offset += std::uint32_t(bitmaps[i].size());
    }
    for (const std::string &b : bitmaps)
        out += b;
    return out;
}
