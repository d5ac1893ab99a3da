// The Qt side of the controls: a QPushButton for each button, and a widget of our own for
// the picture control, which copies the picture's screen pixels when Qt paints it.
// Qt paints every widget through an off-screen backing store, so nothing flickers. On a
// screen with more device pixels than logical ones, each bitmap pixel becomes a block of
// whole device pixels: sampled, never blended.
#include "QtNative.h"

#include "QtColor.h"

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// AT-SPI's announcement, which a screen reader speaks when it is done with what it says.
void announce(QWidget *widget, const QString &said)
{
    QAccessibleAnnouncementEvent announcement(widget, said);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
}
#endif

// The picture control's widget: paints the picture's screen pixels, opaque, so that Qt
// composes nothing beneath them.
class ImageWidget : public QWidget {
public:
    ImageWidget(TImage &image, QWidget *parent) : QWidget(parent), m_image(image)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(0, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ScreenPixels shown = m_image.screenPixels(PixelOrder::Argb);
        QPainter painter(this);
        // Opaque, the widget paints every pixel of itself: the form's colour where it reaches
        // beyond the bitmap.
        const Uncovered rest = beyondPicture(width(), height(), shown.width, shown.height);
        const QColor formColour(toQRgb(ColorToRGB(static_cast<const TForm *>(m_image.Owner())->Color())));
        for (const Rect &r : {rest.right, rest.below}) {
            if (r.left < r.right && r.top < r.bottom)
                painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), formColour);
        }
        if (!shown.pixels)
            return;
        const QRect picture(0, 0, shown.width, shown.height);
        const QImage image(reinterpret_cast<const uchar *>(shown.pixels), shown.width, shown.height,
                           qsizetype(shown.width) * 4, QImage::Format_RGB32);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(picture, image);
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A screen reader says what a window holds as it comes up, and when the user comes back
    // to it, by its title and its focused control; the picture never has the focus, so what
    // it shows is announced then as well, when Qt hands the window's activation down to its
    // visible child widgets. (Before Qt 6.8 every button describes it instead, and the
    // focused one says it.)
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && !m_image.AccessibleName().empty())
            announce(this, QString::fromStdString(m_image.AccessibleName()));
        return QWidget::event(event);
    }
#endif

private:
    TImage &m_image;
};

// To assistive technology the picture control is an image (AT-SPI's role "image"), not the
// unnamed filler that a plain widget is.
QAccessibleInterface *accessibleImage(const QString &, QObject *object)
{
    if (auto *widget = dynamic_cast<ImageWidget *>(object))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    return nullptr;
}

} // namespace

struct TControl::Native {
    QPointer<QWidget> widget;
};

void TControl::NativeDeleter::operator()(Native *native) const
{
    delete native->widget; // already gone if its form went first
    delete native;
}

void TControl::nativeBoundsChanged()
{
    m_native->widget->setGeometry(Left(), Top(), Width(), Height());
}

namespace {

QPushButton *pushButton(const TControl::Native &native)
{
    return static_cast<QPushButton *>(native.widget.data());
}

} // namespace

TControl::Native *TButton::createNative(TButton &self, TForm &owner)
{
    auto *button = new QPushButton(nativeWidget(owner));
    button->setAutoDefault(true); // Enter presses the focused button, as Space does
    QObject::connect(button, &QPushButton::clicked, button, [&self] { self.clicked(); });
    return new Native{button};
}

void TButton::nativeCaptionChanged()
{
    pushButton(*m_native)->setText(QString::fromStdString(Caption()));
}

void TButton::nativeEnabledChanged()
{
    m_native->widget->setEnabled(Enabled());
}

TControl::Native *TImage::createNative(TImage &self, TForm &owner)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleImage);
        return true;
    }();
    (void)factoryInstalled;
    auto *widget = new ImageWidget(self, nativeWidget(owner));
    widget->show(); // shown with its form
    return new Native{widget};
}

void TImage::nativeRepaint()
{
    m_native->widget->update();
}

void TImage::nativeAccessibleTextChanged(bool nameChanged, bool descriptionChanged)
{
    // Qt tells the accessibility bus of each change (name-changed, description-changed).
    if (nameChanged)
        m_native->widget->setAccessibleName(QString::fromStdString(AccessibleName()));
    if (descriptionChanged)
        m_native->widget->setAccessibleDescription(QString::fromStdString(AccessibleDescription()));
    // A screen reader speaks those changes only for the focused control, and the picture never
    // has the focus: what it now shows is said to the user as well, the name when that
    // changed (it says all that changes from state to state), otherwise the description.
    const QString said = QString::fromStdString(nameChanged ? AccessibleName() : AccessibleDescription());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    announce(m_native->widget, said);
#else
    // Qt has no announcement yet. What a screen reader does speak is a change of the focused
    // control's description, so every button describes what the picture shows: the one with
    // the focus says it as it changes, and Tab to the other says it with the button's name.
    for (int i = 0; i < m_form.ComponentCount(); ++i) {
        if (const auto *button = dynamic_cast<const TButton *>(m_form.Components(i)))
            button->native().widget->setAccessibleDescription(said);
    }
#endif
}

QWidget *nativeWidget(const TControl &control)
{
    return control.native().widget;
}
