// The main window's unit: the window class TForm1 with its handlers, and the state that
// they share, which lives at module level rather than in the window. Written once, against
// the platform layer's form, controls and timer, for every platform.
#pragma once

#include "Scene.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Timer.h"

class TForm1 : public TForm {
public:
    // Builds the window from its stored description, then runs FormCreate. `timer` replaces
    // the stored Timer1 (the window takes it over); tests pass one that can fail.
    explicit TForm1(TTimer *timer = nullptr);
    // Runs FormDestroy.
    ~TForm1() override;

    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
    TTimer *Timer1 = nullptr;

    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void Timer1Timer(TObject *Sender);
    void Button1Click(TObject *Sender);
    void Button2Click(TObject *Sender);

    void config();
    void Zeichnen();

private:
    // Tells assistive technology what the picture now shows.
    void describePicture();

    // Whether a frame is in the picture, and the view in which it was drawn.
    bool m_drawn = false;
    bool m_drawnSeeThrough = false;
    // What the picture's texts were last made from (drawn, turning, view), or -1 before the
    // first: the texts follow from these alone, and every tick asks for them.
    int m_described = -1;
};

// The shared state of the window's handlers.
extern Scene scene;
// The picture control; its picture's bitmap is the drawing surface (scene.Image).
extern TImage *Image;
// The main window.
extern TForm1 *Form1;

// The timer period while the prism turns, in milliseconds.
constexpr std::uint32_t TickInterval = 20;
