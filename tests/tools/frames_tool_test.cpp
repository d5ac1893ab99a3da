// The frame tool, run as a user runs it: its files, its messages and its exit codes.
#include "FramesTool.h" // the tool started as ctest starts this test
#include "Unit1/Scene.h"
#include "app/ProgramIcon.h"
#include "platform/qt/QtColor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &args)
{
    QProcess p;
    startFramesTool(p, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void expectImageIsFrame(const QImage &image, int n, bool seeThrough, TColor background)
{
    ASSERT_EQ(image.size(), QSize(141, 146));
    const auto frame = renderTurn(background, seeThrough).frames[std::size_t(n)];
    for (int y = 0; y < 146; ++y)
        for (int x = 0; x < 141; ++x)
            ASSERT_EQ(image.pixel(x, y), toQRgb(frame[std::size_t(y * 141 + x)]))
                << "frame " << n << " pixel " << x << "," << y;
}

using PrismFrames = FramesToolTest;

TEST_F(PrismFrames, WritesEveryFrameOfATurnInBothViewsWithTheExactPixels)
{
    QTemporaryDir dir;
    const ToolRun r = runTool({"--out", dir.filePath("frames"), "--background", "D4D0C8"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList files = QDir(dir.filePath("frames")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 160);
    EXPECT_TRUE(files.contains("solid-00.png"));
    EXPECT_TRUE(files.contains("see-through-79.png"));
    for (int n : {0, 9, 10, 30, 47, 79}) {
        for (bool seeThrough : {false, true}) {
            const QString name
                = QString("%1-%2.png").arg(seeThrough ? "see-through" : "solid").arg(n, 2, 10, QChar('0'));
            QImage image(dir.filePath("frames/" + name));
            EXPECT_FALSE(image.hasAlphaChannel());
            expectImageIsFrame(image, n, seeThrough, rgbColor(0xD4, 0xD0, 0xC8));
        }
    }
}

// The web page's icons are the program's icon at the sizes of a web app manifest; the one for
// iOS's home screen, which shows no transparency, lies on the window colour: the colour
// where the icon is clear, the icon where it is opaque, and between the two where it blends.
TEST_F(PrismFrames, WritesTheWebIconsAtTheManifestsSizesAndAnOpaqueOneForHomeScreens)
{
    QTemporaryDir dir;
    const ToolRun r = runTool({"--web-icons", dir.filePath("web"), "--background", "D4D0C8"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (int size : {192, 512}) {
        const QImage written(dir.filePath(QString("web/icon-%1.png").arg(size)));
        ASSERT_EQ(written.size(), QSize(size, size));
        std::vector<std::uint8_t> rgba = programIcon(size);
        const QImage icon(rgba.data(), size, size, qsizetype(size) * 4, QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), icon.convertToFormat(QImage::Format_ARGB32)) << size;
    }
    const QImage touch(dir.filePath("web/apple-touch-icon.png"));
    ASSERT_EQ(touch.size(), QSize(180, 180));
    EXPECT_FALSE(touch.hasAlphaChannel());
    std::vector<std::uint8_t> rgba = programIcon(180);
    const QImage icon = QImage(rgba.data(), 180, 180, qsizetype(180) * 4, QImage::Format_RGBA8888_Premultiplied)
                            .convertToFormat(QImage::Format_ARGB32);
    const QRgb background = qRgb(0xD4, 0xD0, 0xC8);
    int clear = 0;
    int opaque = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 180; ++x) {
            const QRgb shown = touch.pixel(x, y);
            const QRgb drawn = icon.pixel(x, y);
            if (qAlpha(drawn) == 0) {
                ++clear;
                ASSERT_EQ(shown, background) << x << "," << y;
            } else if (qAlpha(drawn) == 255) {
                ++opaque;
                ASSERT_EQ(shown, drawn | 0xff000000U) << x << "," << y;
            } else {
                for (int shift : {0, 8, 16}) {
                    const int d = int(drawn >> shift & 255);
                    const int b = int(background >> shift & 255);
                    const int s = int(shown >> shift & 255);
                    ASSERT_TRUE(s >= std::min(d, b) - 1 && s <= std::max(d, b) + 1) << x << "," << y;
                }
            }
        }
    EXPECT_GT(clear, 0);
    EXPECT_GT(opaque, 0);
}

struct GifCase {
    const char *name;
    const char *view;
    const char *background; // RRGGBB, or nullptr for the default
    TColor colour;
};

class PrismFramesGif : public FramesToolTest, public ::testing::WithParamInterface<GifCase> { };

// Every frame of the GIF is the frame tool's frame, pixel for pixel: its colours come
// through the palette unchanged (a background whose red and blue differ shows a swap).
TEST_P(PrismFramesGif, LoopsEightyFramesAtOneTickEachWithTheExactPixels)
{
    const GifCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.gif");
    QStringList args{"--gif", path, "--view", c.view};
    if (c.background)
        args << "--background" << c.background;
    const mode_t oldMask = ::umask(022); // the tool inherits it: new files readable by all
    const ToolRun r = runTool(args);
    ::umask(oldMask);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImageReader reader(path);
    int frames = 0;
    QImage image;
    while (reader.read(&image)) {
        expectImageIsFrame(image.convertToFormat(QImage::Format_RGB32), frames, std::string(c.view) == "see-through",
                           c.colour);
        ++frames;
        EXPECT_EQ(reader.nextImageDelay(), 20);
    }
    EXPECT_EQ(frames, 80);
    // giflib on its own would create the file readable by its owner only.
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ReadGroup) << "readable as any new file is";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("GIF89a"));
    EXPECT_TRUE(bytes.contains(QByteArray("NETSCAPE2.0\x03\x01\x00\x00", 16)));
    EXPECT_EQ(bytes.count(QByteArray("\x21\xF9\x04\x04\x02\x00", 6)), 80); // 80 control blocks: keep the frame, 2/100 s
}

INSTANTIATE_TEST_SUITE_P(Views, PrismFramesGif,
                         ::testing::Values(GifCase{"Solid", "solid", "D4D0C8", rgbColor(0xD4, 0xD0, 0xC8)},
                                           GifCase{"SeeThroughOnTheDefaultBackground", "see-through", nullptr,
                                                   rgbColor(0xF0, 0xF0, 0xF0)}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrismFrames, AClashingBackgroundGivesTheGermanMessageAndExitCode1)
{
    QTemporaryDir dir;
    const ToolRun r = runTool({"--gif", dir.filePath("x.gif"), "--background", "00ffff"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!\n");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

struct BadCall {
    const char *name;
    QStringList args;
    QString mentions;
};

class PrismFramesRefuses : public FramesToolTest, public ::testing::WithParamInterface<BadCall> { };

TEST_P(PrismFramesRefuses, WithOneLineAndNothingWritten)
{
    QTemporaryDir dir;
    QStringList args;
    for (const QString &a : GetParam().args)
        args << QString(a).replace("TMP", dir.path());
    const ToolRun r = runTool(args);
    EXPECT_EQ(r.exitCode, 2) << "the manual page's status for a bad option, value or path";
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(GetParam().mentions)) << r.err.toStdString();
    // Nothing written, and no folder that the run made for its outputs left behind.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    BadCalls, PrismFramesRefuses,
    ::testing::Values(BadCall{"UnknownOption", {"--bogus"}, "bogus"}, BadCall{"NoOutput", {}, "nothing to do"},
                      BadCall{"UnknownView", {"--gif", "TMP/a.gif", "--view", "sideways"}, "sideways"},
                      BadCall{"ShortColour", {"--gif", "TMP/a.gif", "--background", "12345"}, "RRGGBB"},
                      BadCall{"NotHex", {"--gif", "TMP/a.gif", "--background", "GG0000"}, "RRGGBB"},
                      BadCall{"MissingFolder", {"--gif", "TMP/missing/a.gif"}, "cannot write"},
                      BadCall{"StrayArgument", {"--gif", "TMP/a.gif", "stray"}, "stray"},
                      // The frames are written into new nested folders before the GIF fails.
                      BadCall{"NestedFoldersGoWhenALaterOutputFails",
                              {"--out", "TMP/new/deeper/frames", "--gif", "TMP/missing/a.gif"},
                              "cannot write"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrismFrames, RefusesAnOutPathThatIsAFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ToolRun r = runTool({"--out", dir.filePath("plain")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("not a directory"));
}

TEST_F(PrismFrames, HelpDescribesTheOptions)
{
    const ToolRun r = runTool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char *option : {"--out", "--gif", "--view", "--background"})
        EXPECT_TRUE(r.out.contains(option)) << option;
}

// Everything in a folder tree, hidden files included: relative path -> bytes.
std::map<QString, QByteArray> contents(const QString &root)
{
    std::map<QString, QByteArray> files;
    QDir base(root);
    const auto filter = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
    QStringList folders{root};
    while (!folders.isEmpty()) {
        const QDir dir(folders.takeFirst());
        for (const QFileInfo &info : dir.entryInfoList(filter | QDir::Dirs)) {
            if (info.isDir()) {
                folders << info.filePath();
            } else {
                QFile file(info.filePath());
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                files[base.relativeFilePath(info.filePath())] = file.readAll();
            }
        }
    }
    return files;
}

bool hasTemporaryFile(const std::map<QString, QByteArray> &files)
{
    for (const auto &entry : files)
        if (entry.first.contains("partial"))
            return true;
    return false;
}

// Interruption: the outputs of a finished run ("old", on another background, with a file
// of the user's beside the frames) are overwritten by runs that a signal hits part-way.
class PrismFramesInterrupted : public FramesToolTest {
protected:
    QTemporaryDir dir;
    QString out() const { return dir.filePath("work/frames"); }
    QString gif() const { return dir.filePath("work/turn.gif"); }
    QStringList newRun() const { return {"--out", out(), "--gif", gif()}; }
    std::map<QString, QByteArray> oldFiles;
    std::map<QString, QByteArray> newFiles;

    void SetUp() override
    {
        FramesToolTest::SetUp();
        if (IsSkipped())
            return;
        // The new outputs, from an uninterrupted run in a folder of their own.
        ASSERT_EQ(runTool({"--out", dir.filePath("new/frames"), "--gif", dir.filePath("new/turn.gif")}).exitCode, 0);
        writeOld();
        oldFiles = contents(dir.filePath("work"));
        newFiles = contents(dir.filePath("new"));
        newFiles["frames/notes.txt"] = oldFiles["frames/notes.txt"];
        ASSERT_NE(oldFiles, newFiles);
    }

    void writeOld()
    {
        ASSERT_EQ(runTool({"--out", out(), "--gif", gif(), "--background", "D4D0C8"}).exitCode, 0);
        QFile notes(out() + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("the user's own file\n");
    }

    // Starts a run and waits until it has begun writing: its first temporary file exists.
    bool startAndWaitForWriting(QProcess &p)
    {
        startFramesTool(p, newRun());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
            if (hasTemporaryFile(contents(out())))
                return true;
            QThread::usleep(200);
        }
        return false;
    }
};

// SIGINT is Ctrl+C, SIGTERM a polite kill, SIGHUP the terminal closing under the run.
TEST_F(PrismFramesInterrupted, ByAnyStopSignalAtAnyMomentLeavesTheOldOutputsOrTheNewAndNoTemporaryFile)
{
    // How long a whole run takes, so that the signals can be spread over it.
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runTool(newRun()).exitCode, 0);
    const qint64 runMs = std::max<qint64>(clock.elapsed(), 8);
    writeOld();

    int stoppedPartWay = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (int eighth = 0; eighth <= 8; ++eighth) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << " after " << eighth << "/8 of a run");
            QProcess p;
            startFramesTool(p, newRun());
            ASSERT_TRUE(p.waitForStarted());
            QThread::msleep(static_cast<unsigned long>(runMs * eighth / 8));
            ::kill(pid_t(p.processId()), signal);
            ASSERT_TRUE(p.waitForFinished(60000));
            const auto files = contents(dir.filePath("work"));
            EXPECT_FALSE(hasTemporaryFile(files));
            const bool old = files == oldFiles;
            EXPECT_TRUE(old || files == newFiles) << "a mix of two runs, or something lost";
            if (p.exitStatus() == QProcess::CrashExit) {
                EXPECT_EQ(p.exitCode(), signal) << "ended by the signal, as its default action would";
                stoppedPartWay += old ? 1 : 0;
            } else {
                EXPECT_EQ(p.exitCode(), 0);
            }
            if (!old)
                writeOld();
        }
    }
    EXPECT_GT(stoppedPartWay, 0) << "no signal arrived while the run was writing";
}

// A run into folders that do not exist yet, stopped while it writes: every folder it made,
// however deep, goes again with its temporary files, and nothing else is touched.
TEST_F(PrismFramesInterrupted, TakesBackTheNestedFoldersItMadeWhenStopped)
{
    const auto before = contents(dir.path());
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        const QString fresh = dir.filePath("fresh");
        const QString frames = fresh + "/a/b/frames";
        bool caught = false;
        // A run is short: try again until the signal lands while the run writes.
        for (int attempt = 0; attempt < 50 && !caught; ++attempt) {
            QProcess p;
            startFramesTool(p, {"--out", frames, "--gif", fresh + "/a/turn.gif"});
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 20000 && p.state() != QProcess::NotRunning
                   && !(QFileInfo(frames).isDir() && hasTemporaryFile(contents(frames))))
                QThread::usleep(100);
            ::kill(pid_t(p.processId()), signal);
            ASSERT_TRUE(p.waitForFinished(60000));
            if (p.exitStatus() == QProcess::CrashExit) {
                caught = true;
                EXPECT_EQ(p.exitCode(), signal);
                EXPECT_FALSE(QFileInfo::exists(fresh)) << "a folder made by the stopped run was left behind";
            }
            QDir(fresh).removeRecursively(); // a run that finished: its outputs go, for the next try
        }
        EXPECT_TRUE(caught) << "the signal never arrived while a run was writing";
    }
    EXPECT_EQ(contents(dir.path()), before);
}

TEST_F(PrismFramesInterrupted, BySigkillLeavesTemporaryFilesThatTheNextRunSweepsAway)
{
    QProcess p;
    ASSERT_TRUE(startAndWaitForWriting(p)) << "the run never began writing";
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(60000));
    auto files = contents(dir.filePath("work"));
    ASSERT_TRUE(hasTemporaryFile(files)) << "killed before it had written anything";
    for (const auto &[name, bytes] : oldFiles)
        EXPECT_EQ(files[name], bytes) << name.toStdString() << ": the old outputs are untouched";

    const ToolRun again = runTool(newRun());
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(contents(dir.filePath("work")), newFiles) << "the new outputs complete, and nothing left over";
}

} // namespace
