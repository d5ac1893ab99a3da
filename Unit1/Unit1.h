// The main window's unit: the window class TForm1 with its handlers, and the state that
// they share, which lives at module level rather than in the window.
#pragma once

#include "Scene.h"
#include "platform/ImageView.h"
#include "platform/SystemColors.h"
#include "platform/Timer.h"

#include <QPushButton>
#include <QWidget>

class TForm1 : public QWidget {
public:
    // Builds the window from its stored description, then runs FormCreate. `timer` replaces
    // the stored Timer1 (the window takes it over); tests pass one that can fail.
    explicit TForm1(Timer *timer = nullptr);
    // Runs FormDestroy.
    ~TForm1() override;

    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    Timer *Timer1 = nullptr;
    // The window colour: the desktop's button face.
    TColor Color = clBtnFace;

    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void Timer1Timer(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);

    void config();
    void Zeichnen();

    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int w) { resize(w, height()); }
    void SetClientHeight(int h) { resize(width(), h); }

    // The first show centres the window with its frame before it is mapped.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Tells assistive technology what the picture now shows.
    void describePicture();

    bool m_shown = false;
    // The view in which the frame in the picture was drawn, and whether one was.
    bool m_drawnSeeThrough = false;
    bool m_drawn = false;
};

// The shared state of the window's handlers.
extern Scene scene;
// The picture control; its picture's bitmap is the drawing surface (scene.Image).
extern ImageView *Image;
// The main window.
extern TForm1 *Form1;

// The timer period while the prism turns, in milliseconds.
constexpr std::uint32_t TickInterval = 20;
