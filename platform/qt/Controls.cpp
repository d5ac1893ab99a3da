// The Qt side of the controls: a QPushButton for each button, and a widget of our own for
// the picture control, which copies the bitmap to the screen when Qt paints it.
// Qt paints every widget through an off-screen backing store, so nothing flickers. On a
// screen with more device pixels than logical ones, each bitmap pixel becomes a block of
// whole device pixels: sampled, never blended.
#include "QtNative.h"

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#ifdef __SSE2__
#include <emmintrin.h> // four pixels at a time: this runs over the whole picture every frame
#endif

namespace {

// $00BBGGRR to premultiplied $AARRGGBB, opaque, except the key colour, which becomes 0.
inline QRgb convertPixel(TColor c, TColor key)
{
    return c == key ? 0u : (0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
}

void convertRow(const TColor *from, QRgb *to, int width, TColor key)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i green = _mm_set1_epi32(0xFF00);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
        __m128i argb = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(c, low), 16), _mm_and_si128(c, green));
        argb = _mm_or_si128(argb, _mm_and_si128(_mm_srli_epi32(c, 16), low));
        argb = _mm_or_si128(argb, alpha);
        argb = _mm_andnot_si128(_mm_cmpeq_epi32(c, keys), argb);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), argb);
    }
#endif
    for (; x < width; ++x)
        to[x] = convertPixel(from[x], key);
}

// The picture control's widget. A change of the bitmap only marks the converted image
// stale and schedules a repaint; painting converts at most once per frame.
class ImageWidget : public QWidget {
public:
    ImageWidget(TImage &image, QWidget *parent) : QWidget(parent), m_image(image)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(0, 0);
    }

    void markStale()
    {
        if (!m_stale) {
            m_stale = true;
            update();
        }
    }

    const QImage &displayImage()
    {
        if (!m_stale)
            return m_converted;
        m_stale = false;
        Picture &picture = m_image.Picture();
        if (!picture.hasBitmap() || picture.bitmap().Width() == 0 || picture.bitmap().Height() == 0) {
            m_converted = QImage();
            return m_converted;
        }
        const Bitmap &b = picture.bitmap();
        if (m_converted.size() != QSize(b.Width(), b.Height()))
            m_converted = QImage(b.Width(), b.Height(), QImage::Format_ARGB32_Premultiplied);
        const TColor key = m_image.transparentKey();
        for (int y = 0; y < b.Height(); ++y)
            convertRow(b.scanline(y), reinterpret_cast<QRgb *>(m_converted.scanLine(y)), b.Width(), key);
        return m_converted;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QImage &image = displayImage();
        if (image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, image.width(), image.height()), image);
    }

private:
    TImage &m_image;
    bool m_stale = true;
    QImage m_converted;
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

struct TButton::Native {
    QPointer<QPushButton> widget;
};

struct TImage::Native {
    QPointer<ImageWidget> widget;
};

TButton::Native *TButton::createNative(TButton &self, TForm *owner)
{
    auto *button = new QPushButton(nativeWidget(*owner));
    button->setAutoDefault(true); // Enter presses the focused button, as Space does
    QObject::connect(button, &QPushButton::clicked, button, [&self] { self.clicked(); });
    return new Native{button};
}

void TButton::NativeDeleter::operator()(Native *native) const
{
    delete native->widget; // already gone if its form went first
    delete native;
}

void TButton::nativeBoundsChanged()
{
    m_native->widget->setGeometry(Left(), Top(), Width(), Height());
}

void TButton::nativeCaptionChanged()
{
    m_native->widget->setText(QString::fromStdString(Caption()));
}

void TButton::nativeEnabledChanged()
{
    m_native->widget->setEnabled(Enabled());
}

TImage::Native *TImage::createNative(TImage &self, TForm *owner)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleImage);
        return true;
    }();
    (void)factoryInstalled;
    auto *widget = new ImageWidget(self, nativeWidget(*owner));
    widget->show(); // shown with its form
    return new Native{widget};
}

void TImage::NativeDeleter::operator()(Native *native) const
{
    delete native->widget;
    delete native;
}

void TImage::nativeBoundsChanged()
{
    m_native->widget->setGeometry(Left(), Top(), Width(), Height());
}

void TImage::nativeRepaint()
{
    m_native->widget->markStale();
}

void TImage::nativeAccessibleTextChanged(bool nameChanged, bool descriptionChanged)
{
    // Qt announces each change to the accessibility bus (name-changed, description-changed).
    if (nameChanged)
        m_native->widget->setAccessibleName(QString::fromStdString(AccessibleName()));
    if (descriptionChanged)
        m_native->widget->setAccessibleDescription(QString::fromStdString(AccessibleDescription()));
}

QWidget *nativeWidget(const TControl &control)
{
    if (const auto *button = dynamic_cast<const TButton *>(&control))
        return button->native().widget;
    if (const auto *image = dynamic_cast<const TImage *>(&control))
        return image->native().widget;
    return nullptr;
}
