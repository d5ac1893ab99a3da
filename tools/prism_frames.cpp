// prism-frames: renders the frames of one full turn with the core library, as PNG files
// and as an animated GIF. Frame n is what the window shows after n timer ticks.
#include "GifWriter.h"
#include "IcoWriter.h"
#include "StagedFiles.h"
#include "Unit1/Scene.h"
#include "app/ProgramIcon.h"
#include "platform/Exception.h"
#include "platform/qt/QtColor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdio>
#include <utility>

namespace {

// One tick of the window's timer, in GIF delay units of 1/100 s.
constexpr int TickHundredths = 2;
// The default window colour: a typical light-grey button face.
constexpr TColor DefaultBackground = rgbColor(0xF0, 0xF0, 0xF0);

// Prints the message and hands the code back, so that a caller can report and leave in one return
// statement. The default, 2, serves bad arguments and outputs that cannot be written; a failed
// rendering returns 1 without coming through here.
int fail(const QString &message, int code = 2)
{
    std::fprintf(stderr, "prism-frames: %s\n", qUtf8Printable(message));
    return code;
}

// `pixels` must hold width * height colours, row by row: at a width of 100, pixel (5, 2) is
// element 205. Each row's address is asked of the image, so the copy does not depend on how QImage
// lays out its rows.
QImage toImage(const std::vector<TColor> &pixels, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = toQRgb(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
    }
    return image;
}

// Writes `image` as a PNG to the temporary path of a staged file.
QString savePng(const QImage &image, const std::string &temporary)
{
    QFile file(QString::fromStdString(temporary));
    // The flush pushes buffered bytes out while a failure can still be reported; the destructor
    // that closes the file could not return one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.save(&file, "PNG") || !file.flush()) {
        const QString reason = file.errorString();
        return reason.isEmpty() ? QStringLiteral("cannot encode the PNG") : reason;
    }
    return {};
}

// Stops here if a signal asked the process to end: what was staged goes, and folders
// that this run created and left empty go too; earlier outputs stay as they were.
void stopIfInterrupted(StagedFiles &staged, const QStringList &createdFolders)
{
    if (StagedFiles::interrupted() == 0)
        return;
    // The order matters: a folder can only be removed once the temporary files in it are gone. It
    // is also done by hand because ending by a signal runs no destructors.
    staged.discard();
    // The list holds the deepest folder first, so a parent is empty by the time its turn comes.
    for (const QString &folder : createdFolders)
        QDir().rmdir(folder); // only succeeds while empty
    StagedFiles::endByInterruption();
}

// The program's icon at one size, as Qt holds images.
QImage iconImage(int size)
{
    const std::vector<std::uint8_t> rgba = programIcon(size);
    // A QImage made over foreign memory does not own it. The copy gives the result its own pixels,
    // since `rgba` is destroyed on return.
    return QImage(rgba.data(), size, size, qsizetype(size) * 4, QImage::Format_RGBA8888_Premultiplied).copy();
}

// The icon at one size laid on an opaque colour, for the home screens that show no
// transparency (iOS fills it with black).
QImage opaqueIconImage(int size, TColor background)
{
    QImage icon = iconImage(size);
    QImage opaque(size, size, QImage::Format_RGB32);
    opaque.fill(toQRgb(background));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = icon.pixel(x, y); // premultiplied, as programIcon gives it
            const QRgb b = opaque.pixel(x, y);
            const int keep = 255 - qAlpha(p);
            opaque.setPixel(x, y,
                            qRgb(qRed(p) + (qRed(b) * keep + 127) / 255, qGreen(p) + (qGreen(b) * keep + 127) / 255,
                                 qBlue(p) + (qBlue(b) * keep + 127) / 255));
        }
    return opaque;
}

// Reads RRGGBB into `colour`, and leaves `colour` untouched when it returns false.
bool parseBackground(const QString &text, TColor &colour)
{
    if (text.size() != 6)
        return false;
    bool ok = false;
    const uint rgb = text.toUInt(&ok, 16);
    // toUInt accepts a sign, which would count as one of the six characters: "+F0F0F" would pass
    // as 0F0F0F.
    if (!ok || text.startsWith('+') || text.startsWith('-'))
        return false;
    // The narrowing casts drop the higher bytes: for 1A2B3C the shifts give 1A, 1A2B and 1A2B3C,
    // cut to 1A, 2B and 3C.
    colour = rgbColor(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("prism-frames");

    QCommandLineParser parser;
    parser.setApplicationDescription("Renders one full turn of the prism (80 ticks) as PNG frames or an animated GIF.");
    parser.addHelpOption();
    const QCommandLineOption outOption("out", "Write DIR/solid-NN.png and DIR/see-through-NN.png, NN = 00..79.", "DIR");
    const QCommandLineOption gifOption("gif", "Write the turn as an animated GIF, 20 ms a frame, looping.", "FILE");
    const QCommandLineOption viewOption("view", "The view for --gif: solid (default) or see-through.", "VIEW", "solid");
    const QCommandLineOption iconsOption(
        "icons", "Write the program's icon as DIR/NxN/apps/prism-demo.png, N = 16..256.", "DIR");
    const QCommandLineOption webIconsOption(
        "web-icons",
        "Write the web page's icons: DIR/icon-192.png, DIR/icon-512.png and DIR/apple-touch-icon.png (180 pixels, "
        "opaque on the --background colour).",
        "DIR");
    const QCommandLineOption icoOption("ico", "Write the program's icon as a Windows icon file, 16..256 pixels.",
                                       "FILE");
    const QCommandLineOption backgroundOption("background", "The window colour as RRGGBB (default F0F0F0).", "RRGGBB",
                                              "F0F0F0");
    parser.addOptions({outOption, gifOption, iconsOption, webIconsOption, icoOption, viewOption, backgroundOption});

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail("unexpected argument '" + parser.positionalArguments().first() + "'");
    if (!parser.isSet(outOption) && !parser.isSet(gifOption) && !parser.isSet(iconsOption)
        && !parser.isSet(webIconsOption) && !parser.isSet(icoOption))
        return fail(
            "nothing to do: give --out DIR, --gif FILE, --icons DIR, --web-icons DIR or --ico FILE (see --help)");

    TColor background = DefaultBackground;
    if (!parseBackground(parser.value(backgroundOption), background))
        return fail("--background takes six hex digits RRGGBB, not '" + parser.value(backgroundOption) + "'");
    const QString view = parser.value(viewOption);
    if (view != "solid" && view != "see-through")
        return fail("--view is solid or see-through, not '" + view + "'");

    Turn solidTurn;
    Turn seeThroughTurn;
    try {
        solidTurn = renderTurn(background, false);
        seeThroughTurn = renderTurn(background, true);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int width = solidTurn.width;
    const int height = solidTurn.height;
    const auto &solid = solidTurn.frames;
    const auto &seeThrough = seeThroughTurn.frames;

    // Every output is written under a temporary name first and renamed into place with the
    // others at the end: an interruption or a failure leaves each earlier output as it was,
    // and a frames folder never holds frames of two runs.
    StagedFiles staged;
    QStringList createdFolders;
    QStringList done;
    auto makeFolder = [&](const QString &dir) {
        if (QFileInfo(dir).isDir())
            return true;
        // Each missing level is noted, so that an interrupted run can take back what it made.
        QStringList missing;
        for (QString level = QDir::cleanPath(QDir(dir).absolutePath()); !QFileInfo::exists(level);
             level = QFileInfo(level).path())
            missing.prepend(level);
        for (const QString &level : missing) {
            if (!QDir().mkdir(level))
                return false;
            createdFolders.prepend(level);
        }
        return true;
    };
    auto failStaged = [&](const QString &message) {
        staged.discard();
        for (const QString &folder : createdFolders)
            QDir().rmdir(folder);
        return fail(message);
    };

    if (parser.isSet(outOption)) {
        const QString dir = parser.value(outOption);
        if (QFileInfo::exists(dir) && !QFileInfo(dir).isDir())
            return failStaged("--out: '" + dir + "' is not a directory");
        if (!makeFolder(dir))
            return failStaged("--out: cannot create directory '" + dir + "'");
        for (int n = 0; n < Turn::Ticks; ++n) {
            for (const auto &[name, frames] : {std::pair{"solid", &solid}, std::pair{"see-through", &seeThrough}}) {
                const QString path = QDir(dir).filePath(QString("%1-%2.png").arg(name).arg(n, 2, 10, QChar('0')));
                const QString error
                    = savePng(toImage((*frames)[std::size_t(n)], width, height), staged.stage(path.toStdString()));
                if (!error.isEmpty())
                    return failStaged("--out: cannot write '" + path + "': " + error);
                stopIfInterrupted(staged, createdFolders);
            }
        }
        done << QString("wrote %1 frames to %2").arg(2 * Turn::Ticks).arg(dir);
    }

    if (parser.isSet(gifOption)) {
        const QString path = parser.value(gifOption);
        const GifFrames gif{width, height, view == "solid" ? solid : seeThrough, TickHundredths};
        const std::string error = writeAnimatedGif(staged.stage(path.toStdString()), gif);
        if (!error.empty())
            return failStaged("--gif: cannot write '" + path + "': " + QString::fromStdString(error));
        stopIfInterrupted(staged, createdFolders);
        done << "wrote " + path;
    }

    if (parser.isSet(iconsOption)) {
        const QString dir = parser.value(iconsOption);
        for (int size : IconSizes) {
            const QString sub = QDir(dir).filePath(QString("%1x%1/apps").arg(size));
            if (!makeFolder(sub))
                return failStaged("--icons: cannot create '" + sub + "'");
            const QString path = sub + "/prism-demo.png";
            const QString error = savePng(iconImage(size), staged.stage(path.toStdString()));
            if (!error.isEmpty())
                return failStaged("--icons: cannot write '" + path + "': " + error);
            stopIfInterrupted(staged, createdFolders);
        }
        done << "wrote icons to " + dir;
    }

    if (parser.isSet(webIconsOption)) {
        // The sizes that browsers ask a web app's manifest for, and the one of iOS's home screen.
        const QString dir = parser.value(webIconsOption);
        if (!makeFolder(dir))
            return failStaged("--web-icons: cannot create '" + dir + "'");
        const std::pair<QString, QImage> icons[] = {{"icon-192.png", iconImage(192)},
                                                    {"icon-512.png", iconImage(512)},
                                                    {"apple-touch-icon.png", opaqueIconImage(180, background)}};
        for (const auto &[name, image] : icons) {
            const QString path = QDir(dir).filePath(name);
            const QString error = savePng(image, staged.stage(path.toStdString()));
            if (!error.isEmpty())
                return failStaged("--web-icons: cannot write '" + path + "': " + error);
            stopIfInterrupted(staged, createdFolders);
        }
        done << "wrote the web icons to " + dir;
    }

    if (parser.isSet(icoOption)) {
        const QString path = parser.value(icoOption);
        std::vector<IcoImage> images;
        images.reserve(IconSizes.size());
        for (int size : IconSizes)
            images.push_back({size, programIcon(size)});
        QFile file(QString::fromStdString(staged.stage(path.toStdString())));
        const std::string bytes = icoFile(images);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush())
            return failStaged("--ico: cannot write '" + path + "': " + file.errorString());
        file.close();
        stopIfInterrupted(staged, createdFolders);
        done << "wrote " + path;
    }

    const std::string error = staged.commit();
    stopIfInterrupted(staged, createdFolders);
    if (!error.empty())
        return failStaged(QString::fromStdString(error));
    for (const QString &line : done)
        std::printf("%s\n", qUtf8Printable(line));
    return 0;
}
