// The main window: its stored description, its start-up layout, and the handlers of the
// two buttons and the timer.
#include "Unit1.h"

#include "PictureText.h"
#include "platform/ErrorDisplay.h"
#include "platform/ProgramIcon.h"
#include "platform/WindowPlacement.h"

#include <QAccessibleWidget>
#include <QPainter>

Scene scene;
ImageView *Image = nullptr;
TForm1 *Form1 = nullptr;

namespace {

// Every gap in the layout: above the picture, between the controls and below them, and
// half of the extra width beside the ellipse.
constexpr int Margin = 20;

// The stored description: where things are before FormCreate replaces what it lays out,
// and what remains if it cannot.
constexpr QSize StoredClientSize{661, 451};
constexpr QRect StoredButton1{40, 352, 75, 25};
constexpr QRect StoredButton2{40, 383, 75, 25};

int boundsBottom(const QWidget *w)
{
    return w->y() + w->height();
}

// To assistive technology the main window is a frame, as every application window is, not
// the unnamed filler that a plain widget is.
QAccessibleInterface *accessibleFrame(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<TForm1 *>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace

TForm1::TForm1(Timer *timer)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFrame);
        return true;
    }();
    (void)factoryInstalled;
    setWindowTitle(QStringLiteral("DEMO"));
    setWindowIcon(programIcon());
    // A system menu and a close button; no minimise or maximise button; a sizing frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(StoredClientSize);
    // 8 points: 11 pixels at 96 dpi; a plain sans-serif where the classic face is missing.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);

    // Created in tab order: Button1 first, Button2 second.
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setGeometry(StoredButton1);
    Button2 = new QPushButton(QStringLiteral("Button2"), this);
    Button2->setGeometry(StoredButton2);
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(true); // Enter presses the focused button, as Space does
    connect(Button1, &QPushButton::clicked, this, [this] { runHandler([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runHandler([this] { Button2Click(Button2); }); });

    Timer1 = timer ? timer : new Timer;
    Timer1->setParent(this);
    Timer1->OnTimer = [this] { Timer1Timer(Timer1); };

    // An error while the window is built ends FormCreate there; start-up goes on.
    runHandler([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    FormDestroy(this);
}

void TForm1::FormCreate(QObject *)
{
    // Qt paints every widget through an off-screen backing store, so the window is
    // double-buffered already and a half-drawn frame never reaches the screen.
    Button1->setText(QStringLiteral("Start"));
    Button2->setText(QStringLiteral("Ansicht"));
    Button2->setEnabled(false);
    Image = new ImageView(this);
    Image->SetAutoSize(true);
    scene.Image = &Image->Picture();
    describePicture();
    config();
    SetClientWidth(scene.EllipseWidth + 2 * Margin);
    Image->move(Image->x(), Margin);
    Button1->move(Button1->x(), boundsBottom(Image) + Margin);
    Button2->move(Button2->x(), boundsBottom(Button1) + Margin);
    Image->move((ClientWidth() - Image->width()) / 2, Image->y());
    Button1->move((ClientWidth() - Button1->width()) / 2, Button1->y());
    Button2->move((ClientWidth() - Button2->width()) / 2, Button2->y());
    SetClientHeight(boundsBottom(Button2) + Margin);
    Image->SetTransparent(true);
    Zeichnen();
    describePicture();
}

void TForm1::FormDestroy(QObject *)
{
    // No tick may reach the scene once its picture is gone.
    Timer1->OnTimer = nullptr;
    scene.Image = nullptr;
    delete Image;
    Image = nullptr;
}

void TForm1::config()
{
    ::config(scene, ColorToRGB(Color));
}

void TForm1::Zeichnen()
{
    ::Zeichnen(scene);
    m_drawn = true;
    m_drawnSeeThrough = scene.SeeThrough;
}

void TForm1::Timer1Timer(QObject *)
{
    renderTick(scene);
    // After a clash the picture shows nothing, whatever the ticks draw.
    if (m_drawn)
        m_drawnSeeThrough = scene.SeeThrough;
    if (scene.Stopped)
        Timer1->SetInterval(0);
    describePicture();
}

void TForm1::describePicture()
{
    const PictureText text = pictureText(m_drawn, Timer1->Interval() != 0, m_drawnSeeThrough);
    Image->SetAccessibleText(QString::fromStdString(text.name), QString::fromStdString(text.description));
}

void TForm1::Button1Click(QObject *)
{
    if (scene.Stopped) {
        scene.Stopped = false;
        try {
            Timer1->SetInterval(TickInterval);
        } catch (...) {
            // Without a timer the prism cannot turn: put everything back as it was, so
            // that the button still reads "Start" and a later click tries again.
            scene.Stopped = true;
            Timer1->SetInterval(0);
            throw;
        }
        Button2->setEnabled(true);
        Button1->setText(QStringLiteral("Stop"));
        describePicture();
    } else {
        // The timer runs on: its next tick draws one more frame and then stops it.
        scene.Stopped = true;
        Button2->setEnabled(false);
        Button1->setText(QStringLiteral("Start"));
    }
}

void TForm1::Button2Click(QObject *)
{
    scene.SeeThrough = !scene.SeeThrough;
}

void TForm1::paintEvent(QPaintEvent *)
{
    // The window's colour is the button face, like the picture's background.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}

void TForm1::setVisible(bool visible)
{
    // The window is centred on the screen when first shown, and only then; it is placed
    // before it is mapped, so it appears in its place at once.
    if (visible && !m_shown) {
        m_shown = true;
        showCentred(this, [this] { QWidget::setVisible(true); });
        return;
    }
    QWidget::setVisible(visible);
}
