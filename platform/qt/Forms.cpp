// The Qt side of a form: a top-level QWidget that paints its background in the form's
// colour, carries the title bar buttons that the description asks for, and is placed with
// its frame before it is first mapped (WindowPlacement.h).
#include "QtNative.h"

#include "QtColor.h"
#include "WindowPlacement.h"
#include "platform/Forms.h"
#include "platform/SystemColors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QPainter>

namespace {

class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm &form) : m_form(form) { }

    void setVisible(bool visible) override
    {
        // A form that asks to be centred is placed before it is first mapped, so that it
        // appears in its place at once.
        if (visible && !m_shown) {
            m_shown = true;
            if (m_form.description().Position == poScreenCenter) {
                showCentred(this, [this] { QWidget::setVisible(true); });
                return;
            }
        }
        QWidget::setVisible(visible);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(toQRgb(ColorToRGB(m_form.Color()))));
    }

private:
    TForm &m_form;
    bool m_shown = false;
};

// To assistive technology a form is a frame, as every application window is, not the
// unnamed filler that a plain widget is.
QAccessibleInterface *accessibleFrame(const QString &, QObject *object)
{
    if (auto *widget = dynamic_cast<FormWidget *>(object))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

struct TForm::Native {
    FormWidget *widget;
};

void TForm::NativeDeleter::operator()(Native *native) const
{
    delete native->widget;
    delete native;
}

TForm::Native *TForm::createNative(TForm &self)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFrame);
        return true;
    }();
    (void)factoryInstalled;
    const TFormDescription &description = self.description();
    auto *widget = new FormWidget(self);
    widget->setWindowTitle(QString::fromStdString(description.Caption));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (description.BorderIcons.SystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (description.BorderIcons.Minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (description.BorderIcons.Maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    widget->setWindowFlags(flags); // and no minimum or maximum size: the frame stays sizeable
    widget->move(description.Left, description.Top);
    widget->resize(self.ClientWidth(), self.ClientHeight());
    // The character height in points; a plain sans-serif where the face is missing.
    QFont font(QString::fromStdString(description.FontName));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(description.fontPoints());
    widget->setFont(font);
    return new Native{widget};
}

void TForm::nativeClientSizeChanged()
{
    m_native->widget->resize(ClientWidth(), ClientHeight());
}

void TForm::nativeShow(bool)
{
    // The widget places itself when first shown (FormWidget::setVisible), whoever shows it.
    m_native->widget->show();
}

void TForm::nativeClose()
{
    m_native->widget->close();
}

bool TForm::Visible() const
{
    return m_native->widget->isVisible();
}

QWidget *nativeWidget(const TForm &form)
{
    return form.native().widget;
}
