// The window that the Qt floor and the QPainter peer share with the program: the same
// client size, a 141 x 146 picture at the same place, the buttons "Start"/"Stop" and
// "Ansicht", and a precise 20 ms timer that runs while the first button reads "Stop". The
// measuring scripts press the buttons where they press the program's.
#pragma once

#include <QBasicTimer>
#include <QPushButton>
#include <QTimerEvent>
#include <QWidget>

// What each program shows: a widget of the picture's size that is told of every tick.
class TickingPicture : public QWidget {
public:
    TickingPicture() { resize(141, 146); }
    // Called every 20 ms while turning. Each program defines it out of line, so that
    // callgrind counts its calls: that count is the number of ticks measured.
    virtual void tick() = 0;
    // "Ansicht": a program that has a second view switches to it.
    virtual void toggleView() { }
};

class BenchWindow : public QWidget {
public:
    BenchWindow(const QString &title, TickingPicture *picture) : m_picture(picture)
    {
        setWindowTitle(title);
        resize(180, 276);
        picture->setParent(this);
        picture->move(19, 20);
        m_start->setGeometry(52, 186, 75, 25);
        m_view->setGeometry(52, 231, 75, 25);
        m_view->setEnabled(false);
        connect(m_start, &QPushButton::clicked, this, &BenchWindow::startOrStop);
        connect(m_view, &QPushButton::clicked, this, [this] { m_picture->toggleView(); });
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_timer.timerId())
            m_picture->tick();
    }

private:
    void startOrStop()
    {
        const bool start = !m_timer.isActive();
        if (start)
            m_timer.start(20, Qt::PreciseTimer, this);
        else
            m_timer.stop();
        m_start->setText(start ? "Stop" : "Start");
        m_view->setEnabled(start);
    }

    TickingPicture *m_picture;
    QPushButton *m_start = new QPushButton("Start", this);
    QPushButton *m_view = new QPushButton("Ansicht", this);
    QBasicTimer m_timer;
};
