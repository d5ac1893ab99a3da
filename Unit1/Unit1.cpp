// The main window: its stored description, its start-up layout, and the handlers of the
// two buttons and the timer.
#include "Unit1.h"

#include "Layout.h"
#include "PictureText.h"
#include "platform/Application.h"
#include "platform/RegionalSettings.h"
#include "platform/SystemColors.h"

Scene scene;
TImage *Image = nullptr;
TForm1 *Form1 = nullptr;

namespace {

using Layout::Margin;

// The stored description: what the window is before FormCreate replaces what it lays out,
// and what remains if it cannot. A system menu and a close button, no minimise or maximise
// button, a sizing frame; centred on the screen when first shown.
TFormDescription storedDescription()
{
    TFormDescription d;
    d.Caption = "DEMO";
    d.BorderIcons = {.SystemMenu = true, .Minimize = false, .Maximize = false};
    d.Position = poScreenCenter;
    d.Left = 253;
    d.Top = 212;
    d.ClientWidth = Layout::StoredClientWidth;
    d.ClientHeight = Layout::StoredClientHeight;
    d.Color = clBtnFace;
    // 8 points: a character height of 11 pixels at 96 dots per inch.
    d.FontName = "MS Sans Serif";
    d.FontHeight = 11;
    return d;
}

struct StoredButton {
    const char *caption;
    Rect bounds; // left, top, right, bottom
};
constexpr StoredButton StoredButton1{"Button1", Layout::StoredButton1};
constexpr StoredButton StoredButton2{"Button2", Layout::StoredButton2};

TButton *makeButton(TForm1 *form, const StoredButton &stored)
{
    auto *button = new TButton(form);
    button->SetCaption(stored.caption);
    const Rect &b = stored.bounds;
    button->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
    return button;
}

} // namespace

TForm1::TForm1(TTimer *timer) : TForm(storedDescription())
{
    // Created in tab order: Button1 first, Button2 second.
    Button1 = makeButton(this, StoredButton1);
    Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
    Button2 = makeButton(this, StoredButton2);
    Button2->OnClick = [this](TObject *sender) { Button2Click(sender); };
    Timer1 = timer ? timer : new TTimer(this);
    Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };

    // An error while the window is built ends FormCreate there; start-up goes on.
    runHandler([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    FormDestroy(this);
    if (Timer1->Owner() != this)
        delete Timer1; // one handed in is the window's all the same
}

void TForm1::FormCreate(TObject *)
{
    SetDoubleBuffered(true);
    Button1->SetCaption("Start");
    Button2->SetCaption("Ansicht");
    Button2->SetEnabled(false);
    Image = new TImage(this);
    Image->SetAutoSize(true);
    scene.Image = &Image->Picture();
    describePicture();
    config();
    SetClientWidth(scene.EllipseWidth + 2 * Margin);
    Image->SetTop(Margin);
    Button1->SetTop(Image->BoundsRect().bottom + Margin);
    Button2->SetTop(Button1->BoundsRect().bottom + Margin);
    Image->SetLeft((ClientWidth() - Image->Width()) / 2);
    Button1->SetLeft((ClientWidth() - Button1->Width()) / 2);
    Button2->SetLeft((ClientWidth() - Button2->Width()) / 2);
    SetClientHeight(Button2->BoundsRect().bottom + Margin);
    Image->SetTransparent(true);
    Zeichnen();
    describePicture();
}

void TForm1::FormDestroy(TObject *)
{
    // No tick may reach the scene once its picture is gone.
    Timer1->OnTimer = nullptr;
    scene.Image = nullptr;
    delete Image;
    Image = nullptr;
}

void TForm1::config()
{
    ::config(scene, ColorToRGB(Color()), SceneConstants::Step, decimalSeparator());
}

void TForm1::Zeichnen()
{
    ::Zeichnen(scene);
    m_drawn = true;
    m_drawnSeeThrough = scene.SeeThrough;
}

void TForm1::Timer1Timer(TObject *)
{
    renderTick(scene);
    // After a clash the picture shows nothing, whatever the ticks draw.
    if (m_drawn)
        m_drawnSeeThrough = scene.SeeThrough;
    if (scene.Stopped)
        Timer1->SetInterval(0);
    describePicture();
}

void TForm1::Button1Click(TObject *)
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
        Button2->SetEnabled(true);
        Button1->SetCaption("Stop");
        describePicture();
    } else {
        // The timer runs on: its next tick draws one more frame and then stops it.
        scene.Stopped = true;
        Button2->SetEnabled(false);
        Button1->SetCaption("Start");
    }
}

void TForm1::Button2Click(TObject *)
{
    scene.SeeThrough = !scene.SeeThrough;
}

void TForm1::describePicture()
{
    const bool turning = Timer1->Interval() != 0;
    // Making the texts anew costs a tick more than the rest of its bookkeeping: only a change
    // of what they say makes them.
    const int described = int(m_drawn) | int(turning) << 1 | int(m_drawnSeeThrough) << 2;
    if (described == m_described)
        return;
    m_described = described;
    const PictureText text = pictureText(m_drawn, turning, m_drawnSeeThrough);
    Image->SetAccessibleText(text.name, text.description);
}
