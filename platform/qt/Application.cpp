// The Qt side of the application: QApplication, the window system chosen before it exists,
// the icon drawn at start-up, and QMessageBox as the error display.
#include "QtNative.h"

#include "Accessibility.h"
#include "WindowSystem.h"
#include "platform/Application.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>

#include <memory>

namespace {

std::unique_ptr<QApplication> qtApplication;

} // namespace

void TApplication::Initialize()
{
    chooseWindowSystem();
    // The program takes no arguments: Qt sees only the program's name, which is also the
    // name under which desktops know the program.
    static int argumentCount = 1;
    static char name[] = "prism-demo";
    static char *arguments[] = {name, nullptr};
    qtApplication = std::make_unique<QApplication>(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopFileName));
    setUpAccessibility();
}

void TApplication::SetIcon(const IconDrawer &drawIcon)
{
    QIcon icon;
    for (int size : IconSizes) {
        const IconPixels rgba = drawIcon(size);
        const QImage image(reinterpret_cast<const uchar *>(rgba.data()), size, size, qsizetype(size) * 4,
                           QImage::Format_RGBA8888_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image.copy()));
    }
    QApplication::setWindowIcon(icon);
}

bool TApplication::runLoop(TForm &mainForm)
{
    mainForm.Show();
    QApplication::exec();
    return true;
}

void TApplication::finish()
{
    // Qt ends here, while everything it relies on is still there; not as the process exits.
    qtApplication.reset();
}

void TApplication::ShowException(const std::string &message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()),
                    QString::fromStdString(displayedMessage(message)), QMessageBox::Ok);
    // The text is there to be read, not selected: a label that can be selected can take focus,
    // and Orca from version 51 on leaves an alert's focusable labels out when it reads it out,
    // as controls of their own, so that the user would hear only the title and the button.
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    box.exec();
}

std::string programPath()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string lowerCase(const std::string &text)
{
    return QString::fromStdString(text).toLower().toStdString();
}
