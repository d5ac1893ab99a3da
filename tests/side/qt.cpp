// The tests' view of the Qt side, on whatever platform Qt runs (offscreen unless told
// otherwise): presses are mouse events, what the screen shows is grabbed from the window,
// and what a screen reader reads comes from Qt's accessibility interfaces and the events
// that Qt hands to its bridge.
#include "Side.h"
#include "platform/Application.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/QtNative.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>

namespace side {

namespace {

QElapsedTimer &clock()
{
    static QElapsedTimer c;
    return c;
}

// Name and description changes as the bridge to assistive technology gets them, per object.
std::map<QObject *, std::pair<int, int>> &textChanges()
{
    static std::map<QObject *, std::pair<int, int>> changes;
    return changes;
}

void countChange(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::NameChanged)
        ++textChanges()[event->object()].first;
    else if (event->type() == QAccessible::DescriptionChanged)
        ++textChanges()[event->object()].second;
}

// Counts the paint events that Qt delivers to each widget it watches, from when it is first
// asked for that widget's count on.
class PaintCounter : public QObject {
public:
    long paintsOf(QWidget *widget)
    {
        if (!m_paints.contains(widget)) {
            m_paints[widget] = 0;
            widget->installEventFilter(this);
            connect(widget, &QObject::destroyed, this, [this, widget] { m_paints.erase(widget); });
        }
        return m_paints[widget];
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

private:
    std::map<QObject *, long> m_paints;
};

Rect toRect(const QRect &r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

const char *name()
{
    return "qt";
}

void start()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    clock().start();
    // Listens as a bridge to assistive technology does, where the platform has one.
    QAccessible::installUpdateHandler(countChange);
}

void finish()
{
    // Without a main form, Run ends Qt at once, as at the program's end.
    Application->Run();
}

double now()
{
    return double(clock().nsecsElapsed()) / 1e6;
}

bool waitFor(const std::function<bool()> &done, double milliseconds)
{
    // The loop waits for its next event, as the program's own does: QTest's waits sleep up to
    // 10 ms between looks at the queue, which would bring the ticks that much late. A timer
    // at the end wakes it then.
    QDeadlineTimer deadline(std::lround(milliseconds), Qt::PreciseTimer);
    QTimer end;
    end.setTimerType(Qt::PreciseTimer);
    end.setSingleShot(true);
    end.start(int(std::lround(milliseconds)));
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

void wait(double milliseconds)
{
    waitFor([] { return false; }, milliseconds);
}

void busy(double milliseconds)
{
    const double until = now() + milliseconds;
    while (now() < until) { }
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

void press(TButton &button)
{
    QTest::mouseClick(nativeWidget(button), Qt::LeftButton);
}

void queuePress(TButton &button)
{
    QWidget *widget = nativeWidget(button);
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(widget,
                                    new QMouseEvent(type, at, global, Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}

ButtonSeen seen(const TButton &button)
{
    const auto *widget = static_cast<QPushButton *>(nativeWidget(button));
    return {widget->text().toStdString(), widget->isEnabled(), toRect(widget->geometry())};
}

PictureSeen seen(TImage &image)
{
    settle();
    QWidget *widget = nativeWidget(image);
    const QRect area = widget->geometry();
    PictureSeen s{toRect(area), {}};
    if (area.isEmpty())
        return s;
    const QImage shot = widget->window()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            s.pixels.push_back(fromQColor(shot.pixelColor(int(x * ratio), int(y * ratio))));
    return s;
}

AccessibleSeen seenAccessible(TImage &image)
{
    QWidget *widget = nativeWidget(image);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
    if (!a)
        return {};
    const auto changes = textChanges()[widget];
    return {a->role() == QAccessible::Graphic ? "image" : "role " + std::to_string(int(a->role())),
            a->text(QAccessible::Name).toStdString(), a->text(QAccessible::Description).toStdString(), changes.first,
            changes.second};
}

FormSeen seen(TForm &form)
{
    QWidget *window = nativeWidget(form);
    FormSeen s{window->windowTitle().toStdString(), window->isVisible(), window->width(), window->height(), 0};
    if (const QScreen *screen = window->screen()) {
        const QPointF centre = QRectF(window->frameGeometry()).center();
        const QPointF areaCentre = QRectF(screen->availableGeometry()).center();
        s.offCentre = std::max(std::abs(centre.x() - areaCentre.x()), std::abs(centre.y() - areaCentre.y()));
    }
    return s;
}

ErrorBoxSeen catchErrorBox(const std::function<void()> &action)
{
    ErrorBoxSeen seen;
    QObject guard; // cancels the check if the action returns without a box
    QTimer::singleShot(0, &guard, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        seen.modal = box->isModal();
        seen.title = box->windowTitle().toStdString();
        seen.text = box->text().toStdString();
        seen.errorIcon = box->icon() == QMessageBox::Critical;
        for (QAbstractButton *b : box->buttons())
            seen.buttons.push_back(b->text().remove('&').toStdString());
        box->button(QMessageBox::Ok)->click();
    });
    action();
    return seen;
}

void setButtonFace(TColor colour)
{
    static const QPalette original = QApplication::palette();
    QPalette palette = original;
    if (colour != NoColour)
        palette.setColor(QPalette::Button, QColor(toQRgb(colour)));
    QApplication::setPalette(palette);
}

PaintsSeen paints(TImage &image)
{
    static PaintCounter counter;
    return {0, counter.paintsOf(nativeWidget(image))};
}

std::string cannotObserve(Rule rule)
{
    if (rule == Rule::RepaintRequests)
        return "Qt merges the requests to update a widget into one without counting them";
    // Qt hands change events to assistive technology only while a bridge is active, and the
    // offscreen platform has none; the AT-SPI end-to-end test reads them from the program.
    if (rule == Rule::AccessibleEvents && !QAccessible::isActive())
        return "Qt's " + QGuiApplication::platformName().toStdString()
            + " platform has no bridge to assistive technology, so Qt sends no change events";
    return {};
}

} // namespace side
