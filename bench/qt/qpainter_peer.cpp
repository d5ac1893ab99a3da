// The yardstick for the Qt program's cost per tick: a plain Qt Widgets program that turns the
// same square prism, drawn with QPainter as polygons and lines straight onto its widget, in
// the same colours, every 20 ms, in a window with the same two buttons. Its pixels are not
// the program's (QPainter rounds otherwise); its cost is what Qt itself asks for a frame.
#include "BenchWindow.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>

#include <array>
#include <cmath>

namespace {

// The program's geometry: a 140 x 46 ellipse that the top corners run around, centred at
// (70, 23), edges of 100 pixels, 60 angle units to a turn and 0.75 units a tick.
constexpr double RadiusX = 70;
constexpr double RadiusY = 23;
constexpr int EdgeLength = 99; // from the top corner to the bottom corner, both drawn
constexpr float Step = 0.75f;
constexpr float QuarterTurn = 15.0f;
constexpr double Pi = 3.14159265358979323846;

// The side faces' colours in the order of the body's faces, and the top's.
const std::array<QColor, 4> SideColours{QColor(0, 255, 255), QColor(0, 255, 0), QColor(255, 255, 0),
                                        QColor(255, 153, 0)};
const QColor TopColour(255, 0, 255);

class PrismPicture : public TickingPicture {
public:
    [[gnu::noinline]] void tick() override
    {
        m_angle += Step;
        if (m_angle >= QuarterTurn) {
            m_angle -= QuarterTurn;
            m_quarter = (m_quarter + 1) % 4;
        }
        update();
    }
    void toggleView() override { m_seeThrough = !m_seeThrough; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Corner k sits at angle + 15 k units on the ellipse; 7.5 to 52.5 units face the viewer.
        std::array<QPoint, 4> top;
        for (int k = 0; k < 4; ++k) {
            const double theta = (m_angle + QuarterTurn * k) * Pi / 30 - Pi / 2;
            top[k] = QPoint(int(std::cos(theta) * RadiusX + RadiusX), int(std::sin(theta) * RadiusY + RadiusY));
        }
        auto bottom = [&](int k) { return top[k] + QPoint(0, EdgeLength); };

        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(Qt::black);
        if (m_seeThrough) {
            for (int k = 0; k < 4; ++k) {
                const int next = (k + 1) % 4;
                painter.drawLine(top[k], top[next]);
                painter.drawLine(bottom(k), bottom(next));
                painter.drawLine(top[k], bottom(k));
            }
            return;
        }
        auto side = [&](int k) {
            const int next = (k + 1) % 4;
            painter.setBrush(SideColours[((k - m_quarter) % 4 + 4) % 4]);
            painter.drawPolygon(QPolygon({top[k], top[next], bottom(next), bottom(k)}));
        };
        if (m_angle > 7.5f)
            side(0);
        side(1);
        if (m_angle < 7.5f)
            side(2);
        painter.setBrush(TopColour);
        painter.drawPolygon(QPolygon({top[0], top[1], top[2], top[3]}));
    }

private:
    float m_angle = 0;
    int m_quarter = 0;
    bool m_seeThrough = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BenchWindow window("qpainter-peer", new PrismPicture);
    window.show();
    return app.exec();
}
