// The end-to-end tests' eyes: grabs the X screen and compares pictures by their RGB pixels,
// so that a verdict never depends on an image tool's version or its idea of a signature.
//
//   pixels grab OUT.png X Y W H [WIN]  a rectangle of the X screen ($DISPLAY) as a PNG; with
//                                      an X11 window id, a rectangle of that window's own
//                                      contents, which a rootless X server (XWayland) keeps
//                                      although its screen shows nothing
//   pixels crop IMAGE X Y W H OUT.png  a rectangle of IMAGE as a PNG of its own
//   pixels colour IMAGE X Y            one pixel as RRGGBB
//   pixels match IMAGE X Y W H FRAME…  the index (from 0) of the first FRAME whose pixels equal
//                                      the rectangle of IMAGE; exit 1 and nothing if none does
//   pixels same A B                    exit 0 when A and B have the same size and RGB pixels
//   pixels find IMAGE FRAME            "X Y": where FRAME first appears in IMAGE, pixel for pixel
//   pixels locate IMAGE FRAME          "X Y RRGGBB": where FRAME first appears in IMAGE on a
//                                      background of any one colour, and that colour; FRAME's
//                                      background is the colour of its bottom-left pixel
//   pixels click WINDOW X Y            a left click at client (X, Y) of an X11 window, sent as a
//                                      synthetic event: XWayland on a compositor without input
//                                      devices has no pointer for XTEST to move
//   pixels scaled IMAGE FRAME          exit 0 when IMAGE is FRAME enlarged without blending: every
//                                      pixel is a pixel of FRAME at (or next to) its place
//   pixels hue IMAGE                   the strong colour that most strongly coloured pixels of IMAGE
//                                      have: red, yellow, green, blue, or none
//   pixels close WINDOW                asks the window manager to close an X11 window, as a task
//                                      bar does (EWMH _NET_CLOSE_WINDOW)
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: pixels grab OUT X Y W H | colour IMAGE X Y | match IMAGE X Y W H FRAME... | "
                 "same A B\n");
    return 2;
}

// Alpha is dropped: a screenshot has none that matters, and a frame has none at all.
QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

bool load(const char *path, QImage &image)
{
    image = rgb(QImage(QString::fromLocal8Bit(path)));
    if (image.isNull())
        std::fprintf(stderr, "pixels: cannot read %s\n", path);
    return !image.isNull();
}

int toInt(const char *text)
{
    return std::stoi(text);
}

// A rectangle of an X11 window's own contents, read with GetImage on the window itself (Qt's
// grabs always read the root window, which a rootless server leaves black).
QImage grabX11Window(xcb_window_t window, int x, int y, int w, int h)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    QImage image;
    if (xcb_connection_has_error(c) == 0) {
        xcb_get_image_reply_t *reply
            = xcb_get_image_reply(c,
                                  xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(x), std::int16_t(y),
                                                std::uint16_t(w), std::uint16_t(h), ~0u),
                                  nullptr);
        // 24-bit colour in 32-bit pixels, as every server of ours gives it.
        if (reply && (reply->depth == 24 || reply->depth == 32) && xcb_get_image_data_length(reply) == w * h * 4)
            image = QImage(xcb_get_image_data(reply), w, h, qsizetype(w) * 4, QImage::Format_RGB32).copy();
        std::free(reply);
    }
    xcb_disconnect(c);
    return image;
}

int grab(int argc, char **argv)
{
    if (argc != 7 && argc != 8)
        return usage();
    QImage shot;
    if (argc == 8) {
        shot = grabX11Window(xcb_window_t(std::stoul(argv[7], nullptr, 0)), toInt(argv[3]), toInt(argv[4]),
                             toInt(argv[5]), toInt(argv[6]));
    } else {
        // Only grabbing the screen needs Qt's connection to the X server.
        static int qtArgc = 1;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        QGuiApplication app(qtArgc, argv);
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return 1;
        shot = rgb(screen->grabWindow(0, toInt(argv[3]), toInt(argv[4]), toInt(argv[5]), toInt(argv[6])).toImage());
    }
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "pixels: cannot grab the screen into %s\n", argv[2]);
        return 1;
    }
    return 0;
}

int crop(int argc, char **argv)
{
    QImage image;
    if (argc != 8 || !load(argv[2], image))
        return usage();
    const QRect rect(toInt(argv[3]), toInt(argv[4]), toInt(argv[5]), toInt(argv[6]));
    // A rectangle that leaves the image would be padded, and the padding compared as pixels.
    if (!image.rect().contains(rect) || !image.copy(rect).save(QString::fromLocal8Bit(argv[7]), "PNG")) {
        std::fprintf(stderr, "pixels: cannot crop %s into %s\n", argv[2], argv[7]);
        return 1;
    }
    return 0;
}

int colour(int argc, char **argv)
{
    QImage image;
    if (argc != 5 || !load(argv[2], image))
        return usage();
    const QRgb c = image.pixel(toInt(argv[3]), toInt(argv[4]));
    std::printf("%02X%02X%02X\n", qRed(c), qGreen(c), qBlue(c));
    return 0;
}

int match(int argc, char **argv)
{
    QImage image;
    if (argc < 8 || !load(argv[2], image))
        return usage();
    const QImage part = image.copy(toInt(argv[3]), toInt(argv[4]), toInt(argv[5]), toInt(argv[6]));
    for (int i = 7; i < argc; ++i) {
        QImage frame;
        if (!load(argv[i], frame))
            return 2;
        if (frame == part) {
            std::printf("%d\n", i - 7);
            return 0;
        }
    }
    return 1;
}

int same(int argc, char **argv)
{
    QImage a;
    QImage b;
    if (argc != 4 || !load(argv[2], a) || !load(argv[3], b))
        return 2;
    return a == b ? 0 : 1;
}

int find(int argc, char **argv)
{
    QImage image;
    QImage frame;
    if (argc != 4 || !load(argv[2], image) || !load(argv[3], frame))
        return 2;
    const int w = frame.width();
    const int h = frame.height();
    for (int y = 0; y + h <= image.height(); ++y) {
        for (int x = 0; x + w <= image.width(); ++x) {
            bool equal = true;
            for (int row = 0; row < h && equal; ++row) {
                const auto *a = reinterpret_cast<const QRgb *>(image.constScanLine(y + row)) + x;
                const auto *b = reinterpret_cast<const QRgb *>(frame.constScanLine(row));
                equal = std::equal(a, a + w, b);
            }
            if (equal) {
                std::printf("%d %d\n", x, y);
                return 0;
            }
        }
    }
    return 1;
}

int locate(int argc, char **argv)
{
    QImage image;
    QImage frame;
    if (argc != 4 || !load(argv[2], image) || !load(argv[3], frame))
        return 2;
    const int w = frame.width();
    const int h = frame.height();
    const QRgb key = frame.pixel(0, h - 1);
    for (int y = 0; y + h <= image.height(); ++y) {
        for (int x = 0; x + w <= image.width(); ++x) {
            // The background shown must be one colour that no drawn pixel of the frame has.
            const QRgb background = image.pixel(x, y + h - 1);
            bool equal = true;
            for (int row = 0; row < h && equal; ++row) {
                const auto *a = reinterpret_cast<const QRgb *>(image.constScanLine(y + row)) + x;
                const auto *b = reinterpret_cast<const QRgb *>(frame.constScanLine(row));
                for (int i = 0; i < w && equal; ++i)
                    equal = b[i] == key ? a[i] == background : a[i] == b[i] && a[i] != background;
            }
            if (equal) {
                std::printf("%d %d %02X%02X%02X\n", x, y, qRed(background), qGreen(background), qBlue(background));
                return 0;
            }
        }
    }
    return 1;
}

int click(int argc, char **argv)
{
    if (argc != 5)
        return usage();
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "pixels: cannot connect to the X server\n");
        xcb_disconnect(c);
        return 1;
    }
    const auto window = xcb_window_t(std::stoul(argv[2], nullptr, 0));
    for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
        xcb_button_press_event_t event{};
        event.response_type = type;
        event.detail = 1;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        event.event = window;
        event.child = XCB_NONE;
        event.event_x = std::int16_t(toInt(argv[3]));
        event.event_y = std::int16_t(toInt(argv[4]));
        event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
        event.same_screen = 1;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    }
    // A round trip, so that both events have reached the server before we hang up.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return 0;
}

int scaled(int argc, char **argv)
{
    QImage image;
    QImage frame;
    if (argc != 4 || !load(argv[2], image) || !load(argv[3], frame))
        return 2;
    if (image.width() < frame.width() || image.height() < frame.height())
        return 1;
    for (int y = 0; y < image.height(); ++y) {
        const int sy = int(qint64(y) * frame.height() / image.height());
        for (int x = 0; x < image.width(); ++x) {
            const int sx = int(qint64(x) * frame.width() / image.width());
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = frame.valid(sx + dx, sy + dy) && frame.pixel(sx + dx, sy + dy) == image.pixel(x, y);
            if (!found) {
                std::fprintf(stderr, "pixels: %d,%d is no pixel of the frame near %d,%d\n", x, y, sx, sy);
                return 1;
            }
        }
    }
    return 0;
}

int hue(int argc, char **argv)
{
    QImage image;
    if (argc != 3 || !load(argv[2], image))
        return usage();
    int counts[4] = {0, 0, 0, 0}; // red, yellow, green, blue
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() < 128 || c.value() < 96) // white, grey, black: no hue to speak of
                continue;
            const int h = c.hsvHue();
            ++counts[h < 30 || h >= 330 ? 0 : h < 75 ? 1 : h < 165 ? 2 : 3];
        }
    }
    const char *names[] = {"red", "yellow", "green", "blue"};
    const int *most = std::max_element(counts, counts + 4);
    std::printf("%s\n", *most == 0 ? "none" : names[most - counts]);
    return 0;
}

int close(int argc, char **argv)
{
    if (argc != 3)
        return usage();
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "pixels: cannot connect to the X server\n");
        xcb_disconnect(c);
        return 1;
    }
    const char name[] = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(std::stoul(argv[2], nullptr, 0));
    message.type = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2; // from a pager or task bar: the user's own request
    std::free(atom);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    try {
        if (command == "grab")
            return grab(argc, argv);
        if (command == "crop")
            return crop(argc, argv);
        if (command == "colour")
            return colour(argc, argv);
        if (command == "match")
            return match(argc, argv);
        if (command == "same")
            return same(argc, argv);
        if (command == "find")
            return find(argc, argv);
        if (command == "locate")
            return locate(argc, argv);
        if (command == "click")
            return click(argc, argv);
        if (command == "scaled")
            return scaled(argc, argv);
        if (command == "hue")
            return hue(argc, argv);
        if (command == "close")
            return close(argc, argv);
    } catch (const std::exception &) { // a number that is not one
        return usage();
    }
    return usage();
}
