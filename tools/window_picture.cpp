// window-picture: the main window's own picture, without a frame, as it looks after Start
// and a few ticks, saved as a PNG: the screenshot that software centres show. Drawn on Qt's
// offscreen platform, with the ticks called directly rather than timed, so that the same
// build gives the same picture on any machine with the same fonts.
// Usage: window-picture FILE.png
#include "Unit1/Unit1.h"
#include "platform/qt/QtNative.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

namespace {

// Ticks after Start: the prism a little turned, as in the README's screenshot.
constexpr int TicksShown = 12;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-picture FILE.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgumentCount = 1; // Qt sees the program's name only
    QApplication application(qtArgumentCount, argv);
    TForm1 form;
    Form1 = &form;
    auto *start = qobject_cast<QAbstractButton *>(nativeWidget(*form.Button1));
    if (!start) {
        std::fprintf(stderr, "window-picture: the Start button is not a button\n");
        return 1;
    }
    start->click();
    for (int tick = 0; tick < TicksShown; ++tick)
        form.Timer1Timer(form.Timer1);
    const QImage picture = nativeWidget(form)->grab().toImage();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "window-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
