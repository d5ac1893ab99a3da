// The GIF writer's failures: a write that the disk refuses is reported, never taken for
// success, and leaves no half-written file behind.
#include "GifWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

namespace {

struct GifSize {
    const char *name;
    int frames; // a few bytes fail only when the file is closed; many fail while it is written
};

class GifWriterOnAFullDisk : public ::testing::TestWithParam<GifSize> { };

TEST_P(GifWriterOnAFullDisk, ReportsTheFailureAndRemovesTheFile)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    // The target is a link to a device on which every write fails as on a full disk; the
    // writer's clean-up removes the link, never the device.
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.gif");
    ASSERT_TRUE(QFile::link("/dev/full", path));
    GifFrames gif;
    gif.width = 141;
    gif.height = 146;
    for (int n = 0; n < GetParam().frames; ++n)
        gif.frames.emplace_back(std::size_t(141 * 146), rgbColor(std::uint8_t(n), 0, 255));
    const std::string error = writeAnimatedGif(path.toStdString(), gif);
    EXPECT_FALSE(error.empty()) << "a failed write was reported as success";
    EXPECT_FALSE(QFileInfo(path).isSymLink() || QFileInfo::exists(path)) << "the failed file is still there";
    EXPECT_TRUE(QFileInfo::exists("/dev/full"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GifWriterOnAFullDisk,
                         ::testing::Values(GifSize{"OneFrame", 1}, GifSize{"AWholeTurn", 80}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GifWriter, RefusesFramesWithMoreThan256Colours)
{
    QTemporaryDir dir;
    GifFrames gif;
    gif.width = 300;
    gif.height = 1;
    gif.frames.emplace_back();
    for (int i = 0; i < 300; ++i)
        gif.frames[0].push_back(rgbColor(std::uint8_t(i), std::uint8_t(i >> 8), 0));
    EXPECT_FALSE(writeAnimatedGif(dir.filePath("many.gif").toStdString(), gif).empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
