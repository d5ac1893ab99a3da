// The floor for the Qt program's cost per tick: the least that Qt Widgets needs to show a
// fixed 141 x 146 picture anew every 20 ms, in a window with the program's two buttons. The
// picture is a plain widget that draws one QImage, as Qt's own scribble example does.
#include "BenchWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

class FixedPicture : public TickingPicture {
public:
    FixedPicture() : m_image(141, 146, QImage::Format_RGB32)
    {
        // Any fixed content: stripes of the prism's colours, so that the copy is no plain fill.
        const QRgb colours[] = {0xFF00FFFF, 0xFF00FF00, 0xFFFFFF00, 0xFFFF9900, 0xFFFF00FF, 0xFFF0F0F0};
        for (int y = 0; y < m_image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = 0; x < m_image.width(); ++x)
                row[x] = colours[((x + y) / 8) % 6];
        }
    }
    [[gnu::noinline]] void tick() override { update(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BenchWindow window("floor-picture", new FixedPicture);
    window.show();
    return app.exec();
}
