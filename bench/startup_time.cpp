// Measures what placing the window and drawing its icon add to start-up, in a real X
// server with a window manager, and the time from the start of main to the first paint of
// the window. Run it through measure-startup.sh; each run is a fresh process.
// Usage: startup_time [icon|placement|full]
#include "Unit1/Unit1.h"
#include "app/ProgramIcon.h"
#include "platform/Application.h"
#include "platform/qt/QtNative.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QEvent>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Ends the event loop at the window's first paint and notes when that was.
class FirstPaint : public QObject {
public:
    Clock::time_point start;
    double ms = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && ms < 0) {
            ms = msSince(start);
            QApplication::quit();
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const Clock::time_point start = Clock::now();
    const char *what = argc > 1 ? argv[1] : "full";
    Application->Initialize(); // the window system chosen, and Qt started, as the program does

    if (std::strcmp(what, "icon") == 0) {
        // The icon in every size, from nothing: the frame drawn, keyed and scaled.
        const Clock::time_point t = Clock::now();
        Application->SetIcon(programIcon);
        std::printf("icon %.3f ms (%lld sizes)\n", msSince(t),
                    static_cast<long long>(QApplication::windowIcon().availableSizes().size()));
        Application->Run(); // with no form, only ends Qt, as the program ends it
        return 0;
    }
    if (std::strcmp(what, "placement") == 0) {
        // A window of the same size, centred as the program's is: its native window created,
        // the window manager asked for its frame, the answer awaited, and the window shown.
        {
            QWidget window;
            window.resize(180, 276);
            // The show itself is Qt's, with or without placement: it is timed apart and left out.
            double showing = 0;
            const Clock::time_point t = Clock::now();
            showCentred(&window, [&window, &showing] {
                const Clock::time_point s = Clock::now();
                window.QWidget::setVisible(true);
                showing = msSince(s);
            });
            std::printf("placement %.3f ms (and the show itself %.3f ms)\n", msSince(t) - showing, showing);
        }
        Application->Run();
        return 0;
    }
    FirstPaint firstPaint;
    firstPaint.start = start;
    Application->SetIcon(programIcon);
    Application->CreateForm(Form1);
    nativeWidget(*Form1)->installEventFilter(&firstPaint);
    Application->Run(); // shows the form; the first paint ends the loop
    std::printf("first paint %.3f ms after main started\n", firstPaint.ms);
    return 0;
}
