// The Windows icon file that the frame tool writes (--ico), read back as a strict reader
// reads it: the directory, each entry against the bytes it points at, and each image pixel
// for pixel against the program's icon.
#include "FramesTool.h" // the tool started as ctest starts this test
#include "app/ProgramIcon.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Little-endian fields, read with their bounds checked: a field past the end is a defect of
// the file, not a crash of the test.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) { }

    bool has(std::size_t offset, std::size_t length) const
    {
        return offset <= std::size_t(m_bytes.size()) && length <= std::size_t(m_bytes.size()) - offset;
    }
    std::uint32_t u8(std::size_t offset) const { return has(offset, 1) ? std::uint8_t(m_bytes[qsizetype(offset)]) : 0; }
    std::uint32_t u16(std::size_t offset) const { return u8(offset) | u8(offset + 1) << 8; }
    std::uint32_t u32(std::size_t offset) const { return u16(offset) | u16(offset + 2) << 16; }
    std::int32_t s32(std::size_t offset) const { return std::int32_t(u32(offset)); }

private:
    const QByteArray &m_bytes;
};

struct Entry {
    int width; // 0 in the file stands for 256
    int height;
    std::uint32_t colourCount;
    std::uint32_t reserved;
    std::uint32_t planes;
    std::uint32_t bitCount;
    std::uint32_t bytes;
    std::uint32_t offset;
};

constexpr std::size_t DirectorySize = 6;
constexpr std::size_t EntrySize = 16;
constexpr std::size_t InfoHeaderSize = 40; // BITMAPINFOHEADER
constexpr std::uint32_t BI_RGB = 0;

// The icon file, written once for every test by the frame tool as the Windows build runs it.
class IcoFile : public FramesToolTest {
protected:
    static QByteArray bytes;
    static std::vector<Entry> entries;

    static void SetUpTestSuite()
    {
        if (!framesToolCannotStart().empty())
            return; // each test is skipped, with the reason
        QTemporaryDir dir;
        const QString path = dir.filePath("prism-demo.ico");
        QProcess tool;
        startFramesTool(tool, {"--ico", path});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        const Reader r(bytes);
        for (std::size_t i = 0; i < r.u16(4); ++i) {
            const std::size_t at = DirectorySize + i * EntrySize;
            const auto side = [](std::uint32_t byte) { return byte == 0 ? 256 : int(byte); };
            entries.push_back({side(r.u8(at)), side(r.u8(at + 1)), r.u8(at + 2), r.u8(at + 3), r.u16(at + 4),
                               r.u16(at + 6), r.u32(at + 8), r.u32(at + 12)});
        }
    }
    static void TearDownTestSuite()
    {
        bytes.clear();
        entries.clear();
    }

    static const Entry *entryOfSize(int size)
    {
        const auto it
            = std::find_if(entries.begin(), entries.end(), [size](const Entry &e) { return e.width == size; });
        return it == entries.end() ? nullptr : &*it;
    }
};
QByteArray IcoFile::bytes;
std::vector<Entry> IcoFile::entries;

TEST_F(IcoFile, HasAnIconDirectoryWithOneEntryPerIconSize)
{
    const Reader r(bytes);
    ASSERT_TRUE(r.has(0, DirectorySize));
    EXPECT_EQ(r.u16(0), 0u) << "reserved";
    EXPECT_EQ(r.u16(2), 1u) << "1 for an icon, 2 for a cursor";
    EXPECT_EQ(r.u16(4), IconSizes.size());
    ASSERT_TRUE(r.has(DirectorySize, entries.size() * EntrySize)) << "the entries lie within the file";
    for (int size : IconSizes)
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [size](const Entry &e) { return e.width == size; }),
                  std::ptrdiff_t{1})
            << size;
}

// The images lie after the directory, within the file, each where its entry says and none
// overlapping another; together with the directory they are the whole file.
TEST_F(IcoFile, PlacesEveryImageWithinTheFileAfterTheDirectoryWithoutOverlaps)
{
    std::vector<Entry> byOffset = entries;
    std::sort(byOffset.begin(), byOffset.end(), [](const Entry &a, const Entry &b) { return a.offset < b.offset; });
    std::size_t end = DirectorySize + entries.size() * EntrySize;
    std::size_t covered = end;
    for (const Entry &e : byOffset) {
        EXPECT_GE(e.offset, end) << "the image of size " << e.width << " overlaps what comes before it";
        EXPECT_TRUE(Reader(bytes).has(e.offset, e.bytes)) << "the image of size " << e.width << " leaves the file";
        end = std::size_t(e.offset) + e.bytes;
        covered += e.bytes;
    }
    EXPECT_EQ(covered, std::size_t(bytes.size())) << "bytes that no entry accounts for";
}

// Each image of a size, its entry and its pixels.
class IcoImage : public IcoFile, public ::testing::WithParamInterface<int> { };

TEST_P(IcoImage, HasAnEntryOfItsSizeIn32BitColour)
{
    const int size = GetParam();
    const Entry *e = entryOfSize(size);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->height, size);
    EXPECT_EQ(e->colourCount, 0u) << "no palette";
    EXPECT_EQ(e->reserved, 0u);
    EXPECT_EQ(e->planes, 1u);
    EXPECT_EQ(e->bitCount, 32u);
}

// The program's icon un-premultiplied, as ICO stores it: straight colour, and none at all
// where the pixel is wholly transparent.
std::vector<std::uint8_t> straightIcon(int size)
{
    std::vector<std::uint8_t> rgba = programIcon(size);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] = std::uint8_t(a == 0 ? 0 : std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
    return rgba;
}

// Colour within one step of rounding, alpha exact.
void expectPixel(const std::uint8_t *want, unsigned r, unsigned g, unsigned b, unsigned a, int x, int y)
{
    ASSERT_EQ(a, want[3]) << "alpha at " << x << "," << y;
    const unsigned got[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
        ASSERT_LE(std::abs(int(got[c]) - int(want[c])), 1)
            << "channel " << c << " at " << x << "," << y << ": " << got[c] << " for " << unsigned(want[c]);
}

TEST_P(IcoImage, IsTheProgramIconPixelForPixel)
{
    const int size = GetParam();
    const Entry *e = entryOfSize(size);
    ASSERT_NE(e, nullptr);
    const Reader r(bytes);
    ASSERT_TRUE(r.has(e->offset, e->bytes));
    const std::vector<std::uint8_t> want = straightIcon(size);
    const QByteArray image = bytes.mid(e->offset, e->bytes);

    if (image.startsWith("\x89PNG\r\n\x1a\n")) {
        QImage png = QImage::fromData(image, "PNG");
        ASSERT_FALSE(png.isNull());
        ASSERT_EQ(png.size(), QSize(size, size));
        png = png.convertToFormat(QImage::Format_RGBA8888); // straight alpha
        for (int y = 0; y < size; ++y) {
            const uchar *row = png.constScanLine(y);
            for (int x = 0; x < size; ++x) {
                const uchar *p = row + std::ptrdiff_t(4) * x;
                expectPixel(&want[std::size_t(y * size + x) * 4], p[0], p[1], p[2], p[3], x, y);
            }
        }
        return;
    }

    // A BITMAPINFOHEADER, then the colours (XOR) and the mask (AND), both bottom row first.
    const std::size_t at = e->offset;
    ASSERT_EQ(r.u32(at), InfoHeaderSize);
    EXPECT_EQ(r.s32(at + 4), size);
    EXPECT_EQ(r.s32(at + 8), 2 * size) << "the colours and the mask, one above the other";
    EXPECT_EQ(r.u16(at + 12), 1u) << "planes";
    ASSERT_EQ(r.u16(at + 14), 32u) << "bits a pixel";
    ASSERT_EQ(r.u32(at + 16), BI_RGB);
    const std::size_t colourStride = 4 * std::size_t(size);
    // One bit a pixel, each row padded to whole 32-bit words.
    const std::size_t maskStride = (std::size_t(size) + 31) / 32 * 4;
    const std::size_t pixelBytes = (colourStride + maskStride) * std::size_t(size);
    const std::uint32_t sizeImage = r.u32(at + 20);
    EXPECT_TRUE(sizeImage == 0 || sizeImage == pixelBytes) << "biSizeImage " << sizeImage;
    ASSERT_EQ(e->bytes, InfoHeaderSize + pixelBytes) << "the header, the colours and the mask, nothing else";

    const std::size_t colours = at + InfoHeaderSize;
    const std::size_t mask = colours + colourStride * std::size_t(size);
    for (int y = 0; y < size; ++y) {
        const auto fromBottom = std::size_t(size - 1 - y);
        for (int x = 0; x < size; ++x) {
            const std::size_t p = colours + fromBottom * colourStride + 4 * std::size_t(x);
            const std::uint8_t *w = &want[std::size_t(y * size + x) * 4];
            expectPixel(w, r.u8(p + 2), r.u8(p + 1), r.u8(p), r.u8(p + 3), x, y); // blue, green, red, alpha
            const bool maskBit = (r.u8(mask + fromBottom * maskStride + std::size_t(x) / 8) >> (7 - x % 8)) & 1;
            ASSERT_EQ(maskBit, w[3] == 0) << "the mask at " << x << "," << y << " is set exactly where alpha is 0";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IcoImage, ::testing::ValuesIn(IconSizes));

} // namespace
