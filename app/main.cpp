// prism-demo: a square prism turning in a window.
#include "Unit1/Unit1.h"
#include "platform/WindowSystem.h"

#include <QApplication>

int main(int, char *argv[])
{
    chooseWindowSystem();
    // The program takes no arguments: Qt sees only the program's name.
    static int argumentCount = 1;
    QApplication application(argumentCount, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopFileName));
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
