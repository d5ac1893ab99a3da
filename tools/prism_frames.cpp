// prism-frames: renders the frames of one full turn with the core library, as PNG files
// and as an animated GIF. Frame n is what the window shows after n timer ticks.
#include "GifWriter.h"
#include "Unit1/Scene.h"
#include "platform/Exception.h"
#include "platform/ProgramIcon.h"
#include "platform/QtColor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

// One tick of the window's timer, in GIF delay units of 1/100 s.
constexpr int TickHundredths = 2;
// The default window colour: a typical light-grey button face.
constexpr TColor DefaultBackground = rgbColor(0xF0, 0xF0, 0xF0);

int fail(const QString &message, int code = 2)
{
    std::fprintf(stderr, "prism-frames: %s\n", qUtf8Printable(message));
    return code;
}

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

QString writeIcons(const QString &dir)
{
    for (int size : ProgramIconSizes) {
        const QString sub = QString("%1x%1/apps").arg(size);
        if (!QDir(dir).mkpath(sub))
            return "cannot create '" + QDir(dir).filePath(sub) + "'";
        const QString path = QDir(dir).filePath(sub + "/prism-demo.png");
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !programIconImage(size).save(&file, "PNG") || !file.commit())
            return "cannot write '" + path + "': " + file.errorString();
    }
    return {};
}

bool parseBackground(const QString &text, TColor &colour)
{
    if (text.size() != 6)
        return false;
    bool ok = false;
    const uint rgb = text.toUInt(&ok, 16);
    if (!ok || text.startsWith('+') || text.startsWith('-'))
        return false;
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
    const QCommandLineOption backgroundOption("background", "The window colour as RRGGBB (default F0F0F0).", "RRGGBB",
                                              "F0F0F0");
    parser.addOptions({outOption, gifOption, iconsOption, viewOption, backgroundOption});

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail("unexpected argument '" + parser.positionalArguments().first() + "'");
    if (!parser.isSet(outOption) && !parser.isSet(gifOption) && !parser.isSet(iconsOption))
        return fail("nothing to do: give --out DIR, --gif FILE or --icons DIR (see --help)");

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

    if (parser.isSet(outOption)) {
        const QString dir = parser.value(outOption);
        if (QFileInfo(dir).exists() && !QFileInfo(dir).isDir())
            return fail("--out: '" + dir + "' is not a directory");
        if (!QDir().mkpath(dir))
            return fail("--out: cannot create directory '" + dir + "'");
        QStringList written;
        for (int n = 0; n < Turn::Ticks; ++n) {
            for (const auto &[name, frames] : {std::pair{"solid", &solid}, std::pair{"see-through", &seeThrough}}) {
                const QString path = QDir(dir).filePath(QString("%1-%2.png").arg(name).arg(n, 2, 10, QChar('0')));
                QSaveFile file(path);
                const bool ok = file.open(QIODevice::WriteOnly)
                    && toImage((*frames)[std::size_t(n)], width, height).save(&file, "PNG") && file.commit();
                if (!ok) {
                    for (const QString &done : written)
                        QFile::remove(done);
                    return fail("--out: cannot write '" + path + "': " + file.errorString());
                }
                written << path;
            }
        }
        std::printf("wrote %lld frames to %s\n", static_cast<long long>(written.size()), qUtf8Printable(dir));
    }

    if (parser.isSet(gifOption)) {
        const QString path = parser.value(gifOption);
        const GifFrames gif{width, height, view == "solid" ? solid : seeThrough, TickHundredths};
        const std::string error = writeAnimatedGif(path.toStdString(), gif);
        if (!error.empty())
            return fail("--gif: cannot write '" + path + "': " + QString::fromStdString(error));
        std::printf("wrote %s\n", qUtf8Printable(path));
    }
    if (parser.isSet(iconsOption)) {
        const QString error = writeIcons(parser.value(iconsOption));
        if (!error.isEmpty())
            return fail("--icons: " + error);
        std::printf("wrote icons to %s\n", qUtf8Printable(parser.value(iconsOption)));
    }
    return 0;
}
