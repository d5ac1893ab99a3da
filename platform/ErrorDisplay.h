// The application's error display: a modal box with the application's title, the error
// icon and one OK button. Handlers run through runHandler, so an error ends the handler
// and the event loop goes on.
#pragma once

#include <QString>

#include <exception>
#include <functional>

// The program file's name without its directory, cut before its first ".", with every
// character after the first in lower case.
QString applicationTitleFor(const QString &programPath);
// The title of this process, from its program file.
QString applicationTitle();

// The message as the box shows it: a "." is added only when the last character's code lies
// above that of ".", so texts ending in "!" or "." stay as they are.
QString displayedMessage(const QString &message);

// Shows the box and waits until the user closes it.
void ShowException(const QString &message);
// Shows the error that is being handled; an error without a message gets a generic one.
void HandleException(const std::exception_ptr &error);

// Runs an event handler; any error it raises is shown in the box, and the caller goes on.
void runHandler(const std::function<void()> &handler);
