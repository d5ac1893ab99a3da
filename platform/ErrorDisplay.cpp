// The modal error box.
#include "ErrorDisplay.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

// Runs handlers so that whatever they throw ends in a modal box, titled from the program's path,
// with the message's ending adjusted first.
QString applicationTitleFor(const QString &programPath)
{
    QString name = QFileInfo(programPath).fileName();
    // Without a dot the whole name stays; "MyTool.v2.exe" gives "MyTool", then "Mytool".
    name = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleFor(QCoreApplication::applicationFilePath());
}

QString displayedMessage(const QString &message)
{
    // Compares UTF-16 codes: letters, digits and "?" gain a dot, ")" does not.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + '.';
    return message;
}

void ShowException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), displayedMessage(message), QMessageBox::Ok);
    box.exec();
}

void HandleException(const std::exception_ptr &error)
{
    try {
        // Rethrowing recovers the error's type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unbekannter Fehler"));
    }
}

void runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}
